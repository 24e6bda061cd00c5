// Start-up choice of the language file, and the settings-file base: where the settings lie,
// loading over the defaults, saving at the end, and the old file surviving a failed save.
#include "foundation/CommonConsts.h"

#include "foundation/SLLangUtils.h"
#include "foundation/SLSysUtils.h"
#include "foundation/SafeFile.h"
#include "support/CutShortSave.h"
#include "support/FileSizeLimit.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A program installed as <root>/bin/TarselRuler with a language folder index at
// <root>/Languages/Language.ini.
struct TInstalledProgram {
    // Root is declared before Program so that it already exists when Program's initializer asks it
    // for a path.
    TTempFolder Root;
    // Program holds only the path; the constructor writes the file itself so that the path names a
    // real file.
    std::string Program = Root.File("bin/TarselRuler");

    TInstalledProgram() { Root.WriteBytes("bin/TarselRuler", "program"); }
    // WriteIndex overwrites any earlier index, so a test can try several indexes in turn with one
    // installation.
    void WriteIndex(const std::string& text) const {
        Root.WriteBytes("Languages/Language.ini", text);
    }
};

// Each test gets a fresh installation, and the language utilities are set up before it and
// finalized after it. Tests that need the language file written back call FinalizeSLLangUtils
// themselves before checking.
class CommonConstsSetup : public ::testing::Test {
protected:
    void SetUp() override { InitializeSLLangUtils(); }
    void TearDown() override { FinalizeSLLangUtils(); }
    TInstalledProgram Install;
};
} // namespace

TEST_F(CommonConstsSetup, WithoutIndexTheFileBesideTheProgramIsOnlyRead) {
    Install.Root.WriteBytes("bin/TarselRuler.lng", "[TAppStr]\r\nAppTitle=Beside\r\n");
    // The language file is chosen from the program path alone: with no Languages/Language.ini it
    // is "<program>.lng" in the program's own folder.
    SetupTranslator(Install.Program);
    EXPECT_EQ(Translator->GetFileName(), Install.Root.File("bin/TarselRuler.lng"));
    EXPECT_TRUE(Translator->GetReadOnly());
    std::string value;
    EXPECT_TRUE(Translator->ReadString("TAppStr", "AppTitle", value));
    EXPECT_EQ(value, "Beside");
}

TEST_F(CommonConstsSetup, DefaultEntryAndMissingFolderKeepTheReadOnlyFile) {
    // The three indexes are: no LanguagePath entry, the "*" entry, and a folder that does not
    // exist under Languages. Each must give the program's folder and a read-only translator.
    for (const char* index : {"[Language]\r\n", "[Language]\r\nLanguagePath=*\r\n",
                              "[Language]\r\nLanguagePath=Klingon\r\n"}) {
        Install.WriteIndex(index);
        std::string folder;
        GetLanguagePath(Install.Program, folder);
        // The folder comes back with a trailing slash, so "bin/" and not "bin".
        EXPECT_EQ(folder, Install.Root.File("bin/")) << index;
        SetupTranslator(Install.Program);
        EXPECT_TRUE(Translator->GetReadOnly()) << index;
    }
    // An index that names a folder but is far too large (sparse, no disk taken) is not read.
    Install.WriteIndex("[Language]\r\nLanguagePath=Deutsch\r\n");
    // The Deutsch folder is made so that the size of the index is the only reason left to fall
    // back to the program's folder.
    Install.Root.WriteBytes("Languages/Deutsch/readme.txt", "");
    // 1 << 30 makes the index 1,073,741,824 bytes long; the file stays sparse, so it takes no
    // disk.
    fs::resize_file(Install.Root.File("Languages/Language.ini"), std::uintmax_t{1} << 30);
    std::string folder;
    GetLanguagePath(Install.Program, folder);
    EXPECT_EQ(folder, Install.Root.File("bin/"));
}

TEST_F(CommonConstsSetup, NamedFolderGivesAWritableFileEvenBeforeItExists) {
    // The section and the key are written in lower case, with spaces around "=" and quotes around
    // the value, and they must still resolve to the English folder.
    Install.WriteIndex("[language]\r\nlanguagepath = \"English\" \r\n");
    // The folder exists but holds no TarselRuler.lng yet; the translator is still writable and
    // names the file it will create.
    Install.Root.WriteBytes("Languages/English/readme.txt", "");
    SetupTranslator(Install.Program);
    EXPECT_EQ(Translator->GetFileName(), Install.Root.File("Languages/English/TarselRuler.lng"));
    EXPECT_FALSE(Translator->GetReadOnly());
    // Finalizing here writes the file out early, so the checks below can read what the writable
    // translator saved.
    FinalizeSLLangUtils();
    TSLMemIniFile written(Install.Root.File("Languages/English/TarselRuler.lng"));
    // The new file must hold a [Language] Name of "Default" and a [Common] entry "0" whose value
    // is "0".
    EXPECT_EQ(written.ReadString("Language", "Name", ""), "Default");
    EXPECT_EQ(written.ReadString("Common", "0", ""), "0");
}

namespace {
// A small file system of its own mounted on a folder (a tmpfs; the super-user may mount
// one in most containers), unmounted when it goes.
class TSmallDisk {
public:
    // Mounting fails without the right to mount; FMounted then stays false, and the folder is left
    // as a plain directory on the test's own disk.
    TSmallDisk(const fs::path& folder, const char* size) : FFolder(folder) {
        fs::create_directories(folder);
        const std::string options = std::string("size=") + size;
        // For the size "64k" the options string becomes "size=64k".
        FMounted = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~TSmallDisk() {
        // MNT_DETACH unmounts even while something still has a file open on the small disk.
        if (FMounted)
            ::umount2(FFolder.c_str(), MNT_DETACH);
    }
    // Copying is deleted so that only one object ever unmounts the folder.
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;

    bool Mounted() const { return FMounted; }
    // Writes a filler file until the disk has no room left.
    void Fill() const {
        std::ofstream filler(FFolder / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // Each block is flushed at once, so a full disk fails the stream right away and the loop
        // ends instead of holding the data in a buffer.
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())))
            filler.flush();
    }

private:
    fs::path FFolder;
    bool FMounted = false;
};
} // namespace

// In writable mode the language file is the translator's own work; a disk that is full
// when the program ends must not cost it a line of it, and the failure is said once.
TEST_F(CommonConstsSetup, AFullDiskLeavesTheLanguageFileAsItWas) {
    Install.WriteIndex("[Language]\r\nLanguagePath=Deutsch\r\n");
    const fs::path folder = Install.Root.Path() / "Languages/Deutsch";
    const fs::path language = folder / "TarselRuler.lng";
    std::string work = "[Language]\r\nName=Deutsch\r\nRightToLeft=0\r\n\r\n[TAppStr]\r\n";
    // The 200 translated lines give the file enough bytes that a full disk cannot take a rewritten
    // copy of it.
    for (int line = 0; line < 200; ++line)
        work += "Text" + std::to_string(line) + "=Eine übersetzte Zeile\r\n";
    // The disk is mounted before the language file is written; a file written first would be
    // hidden under the mount.
    TSmallDisk disk(folder, "64k");
    Install.Root.WriteBytes("Languages/Deutsch/TarselRuler.lng", work);
    std::optional<TFileSizeLimit> limit;
    if (disk.Mounted()) {
        // The disk is filled only after the file is on it, so the file itself is whole while no
        // room is left for a new copy.
        disk.Fill();
    } else {
        // Not allowed to mount here: the file size limit makes the write fail instead.
        limit.emplace(work.size());
    }
    SetupTranslator(Install.Program);
    // The checks below mean something only for a writable translator, so the test stops here if it
    // is read-only.
    ASSERT_FALSE(Translator->GetReadOnly());
    Translator->WriteString("TAppStr", "AppTitle", "Lineal");
    // The save happens inside FinalizeSLLangUtils, so standard error is captured around that call
    // alone.
    testing::internal::CaptureStderr();
    FinalizeSLLangUtils();
    const std::string said = testing::internal::GetCapturedStderr();
    // The limit is lifted before the checks so that it bears only on the save.
    limit.reset();
    EXPECT_TRUE(said.starts_with("The language file was not saved: ")) << said;
    // Exactly one newline shows that the failure was reported once.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(Install.Root.ReadBytes("Languages/Deutsch/TarselRuler.lng"), work)
        << (disk.Mounted() ? "on a full tmpfs" : "with a file size limit");
    // A failed save must not leave any ".tmp" file beside the language file.
    for (const auto& entry : fs::directory_iterator(folder))
        EXPECT_FALSE(entry.path().extension() == ".tmp") << entry.path();
}

namespace {

// A settings model as a program would declare it, kept in a folder of the test's choosing.
class TTestSettings : public TBaseAppInfo {
public:
    // The file name is fixed here, and GetFileName returns it in place of the name the base class
    // would work out.
    explicit TTestSettings(std::string fileName) : FFileName(std::move(fileName)) {}

    // The properties are listed as Transparent, MouseSnap, Zoom, yet a saved file lists them as
    // MouseSnap, Transparent, Zoom, as kSavedDefaults shows.
    static const TClassInfo& StaticClassInfo() {
        static const TClassInfo info{"TTestSettings",
                                     &TBaseAppInfo::StaticClassInfo(),
                                     {Published("Transparent", &TTestSettings::Transparent),
                                      Published("MouseSnap", &TTestSettings::MouseSnap),
                                      Published("Zoom", &TTestSettings::Zoom)}};
        return info;
    }
    const TClassInfo& ClassInfo() const override { return StaticClassInfo(); }
    std::string GetFileName() const override { return FFileName; }

    // These defaults, 178, false and 1.5, are what kSavedDefaults holds and what a failed load
    // must leave in place.
    std::uint8_t Transparent = 178;
    bool MouseSnap = false;
    float Zoom = 1.5f;

private:
    std::string FFileName;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const fs::path& file, const std::string& text) {
    // The stream is a temporary, so the file is truncated, written and closed by the end of this
    // statement.
    std::ofstream(file, std::ios::binary) << text;
}

struct stat StatOf(const fs::path& file) {
    // lstat describes a link itself and not its target; when the call fails the zeroed struct
    // comes back, for example with st_ino 0.
    struct stat info {};
    ::lstat(file.c_str(), &info);
    return info;
}

// kSavedDefaults holds the exact bytes of a save with the default values, CRLF line ends included.
const std::string kSavedDefaults = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                   "<TTestSettings MouseSnap=\"0\" Transparent=\"178\" "
                                   "Zoom=\"1.5\"></TTestSettings>\r\n";

class CommonConstsTest : public ::testing::Test {
protected:
    void SetUp() override {
        FSavedSeparator = DecimalSeparator();
        // The separator is forced to '.', so Zoom is written as "1.5"; the old separator is put
        // back in TearDown.
        SetDecimalSeparator('.');
        // The folder name carries the process id and the test name, so parallel runs and separate
        // tests never share a folder. Any leftover from an earlier run is removed first.
        Folder = fs::temp_directory_path() /
                 ("commonconsts-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        File = Folder / "ruler.ini";
    }
    void TearDown() override {
        SetDecimalSeparator(FSavedSeparator);
        fs::remove_all(Folder);
    }

    fs::path Folder;
    fs::path File;

private:
    char FSavedSeparator = '.';
};

} // namespace

TEST_F(CommonConstsTest, TheSettingsFileIsTheProgramFileWithTheExtensionIni) {
    // The test program's name has no extension, so ".ini" is appended.
    TBaseAppInfo info;
    EXPECT_EQ(info.GetFileName(), TSLSysfn::GetModuleFileName() + ".ini");
    // The settings file lies in the module's folder, and GetModulePath returns that folder with a
    // trailing slash.
    EXPECT_EQ(fs::path(info.GetFileName()).parent_path().string() + "/", TSLSysfn::GetModulePath());
}

TEST_F(CommonConstsTest, ANewModelLoadsOverItsDefaultsAndSavesWhenFreed) {
    // The root element's name does not matter, the attribute name "mousesnap" is matched without
    // regard to case, and the unknown attribute is ignored.
    WriteAll(File, R"(<Whatever Transparent="200" mousesnap="1" Unknown="x"/>)");
    {
        // Creating the model loads the file; the end of this block frees the model and so saves
        // it.
        auto settings = CreateAppInfo<TTestSettings>(File.string());
        EXPECT_EQ(settings->Transparent, 200);
        EXPECT_TRUE(settings->MouseSnap);
        EXPECT_EQ(settings->Zoom, 1.5f) << "a value the file lacks keeps its default";
        // A whole-number float is written without a fraction, as "2".
        settings->Zoom = 2;
    }
    EXPECT_EQ(ReadAll(File), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<TTestSettings MouseSnap=\"1\" Transparent=\"200\" "
                             "Zoom=\"2\"></TTestSettings>\r\n");
}

TEST_F(CommonConstsTest, ADeletedFileBringsBackTheDefaultsAndAFullNewFile) {
    { CreateAppInfo<TTestSettings>(File.string())->Transparent = 10; }
    fs::remove(File);
    {
        auto settings = CreateAppInfo<TTestSettings>(File.string());
        EXPECT_EQ(settings->Transparent, 178);
    }
    EXPECT_EQ(ReadAll(File), kSavedDefaults);
}

TEST_F(CommonConstsTest, BadFilesStopTheLoadSilentlyKeepingWhatWasRead) {
    struct Row {
        const char* proves;
        const char* content;
        int transparent;
        bool mouseSnap;
    };
    // Property order: MouseSnap, Transparent, Zoom.
    const Row rows[] = {
        {"not XML at all", "this is no settings file", 178, false},
        {"a value that does not convert", R"(<T MouseSnap="1" Transparent="x" Zoom="3"/>)", 178,
         true},
        {"a float with the other separator", R"(<T MouseSnap="1" Transparent="9" Zoom="3,5"/>)", 9,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        WriteAll(File, row.content);
        TTestSettings settings(File.string());
        // A bad file must not make Load throw.
        EXPECT_NO_THROW(settings.Load());
        EXPECT_EQ(settings.Transparent, row.transparent);
        EXPECT_EQ(settings.MouseSnap, row.mouseSnap);
        EXPECT_EQ(settings.Zoom, 1.5f);
        // A stopped load must leave UpdateCount at 0.
        EXPECT_EQ(settings.UpdateCount(), 0);
    }
}

TEST_F(CommonConstsTest, AFailedSaveLeavesTheOldFileWhole) {
    const std::string old = R"(<TTestSettings MouseSnap="1" Transparent="42" Zoom="3"/>)";
    struct Row {
        const char* proves;
        std::function<void(TTestSettings&)> save;
    };
    const Row rows[] = {
        {"the disk fills up half-way through the write",
         [](TTestSettings& settings) {
             // 40 bytes is shorter than any full save of this model, so the write is cut off
             // partway.
             TFileSizeLimit limit(40); // the new text is longer than this
             settings.Save();
         }},
        {"the disk fills up while the file is rewritten in place",
         [this](TTestSettings& settings) {
             const fs::path blocker = File.string() + "." + std::to_string(::getpid()) + ".tmp";
             fs::create_directories(blocker / "occupied");
             {
                 TFileSizeLimit limit(40);
                 settings.Save();
             }
             // The blocker is removed so that the count below sees only the settings file.
             fs::remove_all(blocker);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        WriteAll(File, old);
        TTestSettings settings(File.string());
        // Transparent is changed so that the failed save would have written different text.
        settings.Transparent = 1;
        EXPECT_NO_THROW(row.save(settings));
        EXPECT_EQ(ReadAll(File), old);
        // Exactly one entry, the settings file, shows that no temporary file was left.
        EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1)
            << "no temporary file is left behind";
    }
}

namespace {
// The unprivileged account that the super-user's tests act as.
struct TOrdinaryUser {
    // These ids are used only when there is no "nobody" account.
    uid_t Uid = 65534;
    gid_t Gid = 65534;
    TOrdinaryUser() {
        if (const passwd* nobody = ::getpwnam("nobody")) {
            Uid = nobody->pw_uid;
            Gid = nobody->pw_gid;
        }
    }
};

// Runs work in a child process, as the ordinary user when this process is the
// super-user; the child's exit code, or -1 when it did not exit.
int RunAsOrdinaryUser(const std::function<int()>& work) {
    const pid_t child = ::fork();
    // The child leaves through _exit, so it does not run the parent's exit handlers or the test
    // framework's teardown.
    if (child == 0) {
        if (::geteuid() == 0) {
            const TOrdinaryUser user;
            // The supplementary groups and the group are dropped before the user id, because once
            // the user id is dropped the process may no longer change its groups. The child exits
            // with 99 if any step fails.
            if (::setgroups(0, nullptr) != 0 || ::setgid(user.Gid) != 0 || ::setuid(user.Uid) != 0)
                ::_exit(99);
        }
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal gives -1 and not an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int CountEntries(const fs::path& folder) {
    return static_cast<int>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}
} // namespace

// A prepared settings file in a shared installation: the user may write the file but not
// the folder, so no temporary file can be made beside it.
TEST_F(CommonConstsTest, AWritableFileInAFolderTheUserMayNotWriteIsRewrittenInPlace) {
    // The Extra attribute makes the old file longer than the new save, so an in-place rewrite also
    // has to cut off the old tail.
    WriteAll(
        File,
        R"(<TTestSettings MouseSnap="1" Transparent="42" Zoom="3" Extra="long enough to be longer than the new text"/>)");
    // As the super-user, the file is given to the ordinary user while the folder stays the
    // super-user's. Otherwise the folder loses its write permission, since the child then runs as
    // this same user.
    if (::geteuid() == 0) {
        const TOrdinaryUser user;
        ASSERT_EQ(::chown(File.c_str(), user.Uid, user.Gid), 0);
    } else {
        fs::permissions(Folder, fs::perms::owner_read | fs::perms::owner_exec);
    }
    const int exitCode = RunAsOrdinaryUser([this] {
        // A return of 2 means the folder was still writable, so the test's premise failed.
        if (::access(Folder.c_str(), W_OK) == 0)
            return 2; // the folder must be closed to the user
        TTestSettings settings(File.string());
        settings.Load();
        settings.Transparent = 7;
        settings.Save();
        return 0;
    });
    // Write permission on the folder comes back before any assertion, so TearDown can still remove
    // the folder if an assertion stops the test.
    fs::permissions(Folder, fs::perms::owner_all);
    ASSERT_EQ(exitCode, 0);
    // The new text is shorter than the old one, and the file ends exactly where the new text ends.
    EXPECT_EQ(ReadAll(File), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                             "<TTestSettings MouseSnap=\"1\" Transparent=\"7\" "
                             "Zoom=\"3\"></TTestSettings>\r\n")
        << "the shorter new text is cut to its length";
    // Only the settings file remains; no temporary file was left in the folder.
    EXPECT_EQ(CountEntries(Folder), 1);
}

TEST_F(CommonConstsTest, SavingKeepsTheOwnerAndEveryHardLink) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "only the super-user can give a file to another owner";
    const TOrdinaryUser user;
    const fs::path otherName = Folder / "shared.ini";
    struct Row {
        const char* proves;
        bool hardLink;
    };
    for (const Row row : {Row{"the file is replaced", false},
                          Row{"a second name keeps pointing at the file", true}}) {
        SCOPED_TRACE(row.proves);
        fs::remove(otherName);
        WriteAll(File, "old");
        // The file belongs to another user with mode 0640. A replacement file made by the
        // super-user would belong to the super-user, so keeping the owner and mode shows this.
        ASSERT_EQ(::chown(File.c_str(), user.Uid, user.Gid), 0);
        ASSERT_EQ(::chmod(File.c_str(), 0640), 0);
        if (row.hardLink)
            fs::create_hard_link(File, otherName);
        // The temporary model saves at once, without loading first.
        TTestSettings(File.string()).Save();
        struct stat saved {};
        ASSERT_EQ(::stat(File.c_str(), &saved), 0);
        EXPECT_EQ(ReadAll(File), kSavedDefaults);
        EXPECT_EQ(saved.st_uid, user.Uid);
        EXPECT_EQ(saved.st_gid, user.Gid);
        EXPECT_EQ(saved.st_mode & 07777, 0640u);
        if (row.hardLink) {
            // A link count of 2 shows that both names still lead to the one file that was written.
            EXPECT_EQ(saved.st_nlink, 2u);
            EXPECT_EQ(ReadAll(otherName), kSavedDefaults);
        }
    }
}

TEST_F(CommonConstsTest, AFileMarkedReadOnlyIsNeverReplacedEvenByTheSuperUser) {
    const std::string old = "<TTestSettings Transparent=\"42\"/>";
    WriteAll(File, old);
    // The super-user could write this file anyway; the save must still respect the read-only mark.
    fs::permissions(File, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    TTestSettings settings(File.string());
    settings.Transparent = 1;
    // Save reports nothing to the caller, while ReplaceFileContent on the same file throws
    // EFCreateError.
    EXPECT_NO_THROW(settings.Save());
    EXPECT_EQ(ReadAll(File), old);
    EXPECT_THROW(ReplaceFileContent(File.string(), "new"), EFCreateError);
    EXPECT_EQ(CountEntries(Folder), 1);
}

// A save killed between writing its temporary file and renaming it leaves that file; the
// next save removes it unless the process that wrote it still runs.
TEST_F(CommonConstsTest, LeftoversOfKilledSavesAreRemoved) {
    auto temporaryOf = [this](pid_t pid) {
        return fs::path(File.string() + "." + std::to_string(pid) + ".tmp");
    };
    auto writeOwnTemporary = [&] {
        std::ofstream(temporaryOf(::getpid())) << "<TTestSettings Transp";
    };
    // The first child writes its temporary file and kills itself, leaving the file behind with no
    // process running for it.
    const pid_t killed = ::fork();
    if (killed == 0) {
        writeOwnTemporary();
        ::raise(SIGKILL);
    }
    ::waitpid(killed, nullptr, 0);
    // The second child writes its temporary file and then waits until it is killed, so its process
    // is still running during the save below.
    const pid_t running = ::fork();
    if (running == 0) {
        writeOwnTemporary();
        ::pause();
        ::_exit(0);
    }
    // The loop waits up to 500 × 10 ms, that is 5 s, for the running child's file to appear.
    for (int wait = 0; wait < 500 && !fs::exists(temporaryOf(running)); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(fs::exists(temporaryOf(killed)));

    // The save must remove the dead process's file and keep the living one's.
    TTestSettings(File.string()).Save();
    EXPECT_FALSE(fs::exists(temporaryOf(killed)));
    EXPECT_TRUE(fs::exists(temporaryOf(running))) << "it may be saving right now";
    EXPECT_EQ(ReadAll(File), kSavedDefaults);
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
}

TEST_F(CommonConstsTest, AFileThatCouldNotBeReadInFullIsKeptBesideTheNewOne) {
    const fs::path kept = File.string() + ".bad";
    { CreateAppInfo<TTestSettings>(File.string()); }
    EXPECT_FALSE(fs::exists(kept)) << "a file read in full needs no copy";
    struct Row {
        const char* proves;
        const char* content;
    };
    for (const Row row :
         {Row{"a typo in a hand-edited value",
              R"(<TTestSettings MouseSnap="1" Transparent="4O" Zoom="3"/>)"},
          Row{"a cut-off file", "<?xml version=\"1.0\"?>\r\n<TTestSettings Mouse"}}) {
        SCOPED_TRACE(row.proves);
        WriteAll(File, row.content);
        {
            // The load stops at the bad value, and freeing the model saves Zoom 2 over the file,
            // keeping the old text as ".bad".
            auto settings = CreateAppInfo<TTestSettings>(File.string());
            settings->Zoom = 2;
        }
        // The second row's content must replace the first row's copy.
        EXPECT_EQ(ReadAll(kept), row.content) << "the copy is replaced each time";
        TTestSettings reread(File.string());
        reread.Load();
        EXPECT_EQ(reread.Zoom, 2) << "the new file is complete";
    }
}

// A file beyond the reader's limit is refused like any unreadable file, and kept.
TEST_F(CommonConstsTest, AFileTooLargeToReadGivesTheDefaultsAndIsKeptBesideTheNewOne) {
    const std::string start = R"(<TTestSettings Transparent="42"/>)";
    WriteAll(File, start);
    // One byte over kMaxXmlFileBytes is enough for the file to be refused.
    fs::resize_file(File, kMaxXmlFileBytes + 1); // sparse: no disk taken
    const struct stat oversized = StatOf(File);
    {
        auto settings = CreateAppInfo<TTestSettings>(File.string());
        EXPECT_EQ(settings->Transparent, 178);
    }
    const fs::path kept = File.string() + ".bad";
    ASSERT_EQ(fs::file_size(kept), kMaxXmlFileBytes + 1);
    // The same inode shows that the oversized file now goes by the ".bad" name and that a new file
    // was written under the settings name.
    EXPECT_EQ(StatOf(kept).st_ino, oversized.st_ino) << "kept by a second name, not copied";
    std::ifstream copy(kept, std::ios::binary);
    // Only the head is read back, as long as the original text, because the whole file is very
    // large.
    std::string head(start.size(), '\0');
    copy.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, start);
    EXPECT_EQ(ReadAll(File), kSavedDefaults);
}

// A FIFO or a device in the file's place, and a read-only file, are kept without a word;
// a save that fails says why in one line on the standard error.
TEST_F(CommonConstsTest, FilesLeftAloneOnPurposeAreSilentAFailedSaveSaysWhy) {
    struct Row {
        const char* proves;
        // Rows whose make returns false cannot be built by this user and are skipped.
        std::function<bool(const fs::path&)> make; // false: not possible for this user
        bool saysWhy;
    };
    const Row rows[] = {
        {"a FIFO", [](const fs::path& f) { return ::mkfifo(f.c_str(), 0666) == 0; }, false},
        {"a link to a null device",
         [](const fs::path& f) {
             const fs::path node = f.string() + ".node";
             if (::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                 return false;
             // The link's target is relative, so it resolves to the node inside the same folder.
             fs::create_symlink(node.filename(), f);
             return true;
         },
         false},
        {"a read-only file",
         [](const fs::path& f) {
             WriteAll(f, "<TTestSettings/>");
             fs::permissions(f, fs::perms::owner_read);
             return true;
         },
         false},
        {"a folder in the file's place", [](const fs::path& f) { return fs::create_directory(f); },
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // The folder is recreated for each row, so no row sees another row's files.
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        if (!row.make(File))
            continue;
        // lstat sees the entry itself, so an unchanged inode and mode show that it was neither
        // replaced nor altered.
        const struct stat before = StatOf(File);
        testing::internal::CaptureStderr();
        {
            auto settings = CreateAppInfo<TTestSettings>(File.string());
            EXPECT_EQ(settings->Transparent, 178);
            settings->Transparent = 1;
        }
        const std::string said = testing::internal::GetCapturedStderr();
        if (row.saysWhy) {
            // A folder cannot be read either; it is said once, at the load.
            EXPECT_TRUE(said.starts_with("The settings file was not read: ")) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            EXPECT_EQ(said, "");
        }
        const struct stat after = StatOf(File);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        // None of these entries is copied as ".bad".
        EXPECT_FALSE(fs::exists(File.string() + ".bad"));
    }
}

TEST_F(CommonConstsTest, SavingKeepsTheFilesPermissionsAndFollowsALink) {
    WriteAll(File, "old");
    fs::permissions(File, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = Folder / "link.ini";
    // The link's target is absolute, so the link resolves from anywhere.
    fs::create_symlink(File, link);

    TTestSettings settings(link.string());
    settings.Save();
    // The save writes through the link to its target and leaves the link in place.
    EXPECT_TRUE(fs::is_symlink(link)) << "the link stays a link";
    EXPECT_EQ(ReadAll(File), kSavedDefaults);
    // The target keeps its mode of 0640.
    EXPECT_EQ(fs::status(File).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(CommonConstsTest, TwoCopiesEachWriteTheWholeFileAndTheLastOneWins) {
    auto first = CreateAppInfo<TTestSettings>(File.string());
    auto second = CreateAppInfo<TTestSettings>(File.string());
    first->Transparent = 1;
    second->Transparent = 2;
    // The second model is freed first and the first model last; each writes the whole file, so the
    // first model's value, 1, is what remains.
    second.reset();
    first.reset();
    TTestSettings reread(File.string());
    reread.Load();
    EXPECT_EQ(reread.Transparent, 1);
}

// Files the program cannot read, or cannot keep or write back, are left as they were and
// cost at most one line that names the real reason; the save itself never suffers from
// the ".bad" copy.
TEST_F(CommonConstsTest, FilesThatCannotBeReadOrKeptLoseNothingAndSayWhyOnce) {
    const fs::path bad = File.string() + ".bad";
    const std::string saved = R"(<TTestSettings MouseSnap="1" Transparent="42" Zoom="3"/>)";
    struct Row {
        const char* proves;
        std::function<bool()> make; // false: not possible here
        const char* says;           // the line's start and its reason; empty: silent
        const char* reason;
        // When fileKept is false, the file instead holds the settings saved in the run.
        bool fileKept;                  // else it holds the settings saved
        std::optional<std::string> bad; // what the ".bad" holds afterwards
        bool asOrdinaryUser = false;
    };
    const Row rows[] = {
        {"a file the user may write but not read",
         [&] {
             WriteAll(File, saved);
             fs::permissions(File, fs::perms::owner_write);
             const TOrdinaryUser user;
             // As the super-user, the file goes to the ordinary user, whom the child then runs as.
             // Otherwise the file is already this user's own and unreadable to them, so a failed
             // chown still lets the row go on.
             return ::chown(File.c_str(), user.Uid, user.Gid) == 0 || ::geteuid() != 0;
         },
         "The settings file was not read: ", "Permission denied", true, std::nullopt, true},
        {"a loop of symbolic links",
         [&] {
             // ruler.ini leads to loop.ini and loop.ini leads back, so opening either ends in too
             // many levels of links.
             fs::create_symlink("loop.ini", File);
             fs::create_symlink(File.filename(), Folder / "loop.ini");
             return true;
         },
         "The settings file was not read: ", "Too many levels of symbolic links", true,
         std::nullopt},
        {"text with no settings in it, kept",
         [&] {
             // The text is not XML, so the file is replaced by a full save and its old text is
             // kept as ".bad".
             WriteAll(File, "hello world");
             return true;
         },
         "", "", false, "hello world"},
        {"a \".bad\" marked read-only stays and the save goes on",
         [&] {
             WriteAll(File, "hello world");
             WriteAll(bad, "older");
             // A read-only ".bad" keeps "older", and the settings are still saved.
             fs::permissions(bad, fs::perms::owner_read);
             return true;
         },
         "", "", false, "older"},
        {"a \".bad\" that cannot be written: said, and the save goes on",
         [&] {
             WriteAll(File, "<TTestSettings Zoom=\"x\"/>");
             // A folder at the ".bad" name cannot be written, so saying so is the only line, and
             // the save still goes on.
             return fs::create_directory(bad);
         },
         "The unreadable settings file was not kept: ", "Is a directory", false, std::nullopt},
        {"a read-only file system",
         [&] {
             // A tmpfs is mounted over the folder, written to, and then remounted read-only, which
             // makes the save fail. Without the right to mount, the row is skipped.
             if (::mount("tmpfs", Folder.c_str(), "tmpfs", 0, "size=1m") != 0)
                 return false;
             WriteAll(File, saved);
             return ::mount(nullptr, Folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
         },
         "The settings were not saved: ", "Read-only file system", true, std::nullopt},
    };
    // Skipped rows are collected and reported after every other row has run, so one missing right
    // does not hide the rest.
    std::string notSetUp;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        fs::remove_all(Folder);
        fs::create_directories(Folder);
        if (!row.make()) {
            ::umount2(Folder.c_str(), MNT_DETACH);
            notSetUp += std::string(row.proves) + "; ";
            continue;
        }
        const struct stat before = StatOf(File);
        // A link loop cannot be read, so its content is taken as empty.
        const std::string content = fs::is_symlink(File) ? "" : ReadAll(File);
        auto run = [&] {
            // Creating the model loads the file, and freeing it at the end of the statement saves
            // Transparent 1.
            CreateAppInfo<TTestSettings>(File.string())->Transparent = 1;
            return 0;
        };
        testing::internal::CaptureStderr();
        if (row.asOrdinaryUser)
            EXPECT_EQ(RunAsOrdinaryUser(run), 0);
        else
            run();
        const std::string said = testing::internal::GetCapturedStderr();
        // An empty says means the row must write nothing at all to standard error.
        if (*row.says == '\0') {
            EXPECT_EQ(said, "");
        } else {
            EXPECT_TRUE(said.starts_with(row.says)) << said;
            EXPECT_NE(said.find(row.reason), std::string::npos) << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        }
        if (row.fileKept) {
            // A kept file has the same inode and the same content as before.
            EXPECT_EQ(StatOf(File).st_ino, before.st_ino);
            EXPECT_EQ(fs::is_symlink(File) ? "" : ReadAll(File), content);
        } else {
            TTestSettings reread(File.string());
            reread.Load();
            EXPECT_EQ(reread.Transparent, 1) << "the settings were saved";
        }
        // When no content is expected for ".bad", it must not exist, unless the row made it a
        // folder.
        if (row.bad)
            EXPECT_EQ(ReadAll(bad), *row.bad);
        else if (!fs::is_directory(bad))
            EXPECT_FALSE(fs::exists(bad));
        ::umount2(Folder.c_str(), MNT_DETACH);
    }
    if (!notSetUp.empty())
        GTEST_SKIP() << "not possible for this user: " << notSetUp;
}

// A save in place that was killed leaves the file marked; what a person or another program
// did to it since decides what is read. The settings file is read as the program left it
// while the file is as it left it; a changed file is read as the person left it, or as
// the program's last whole save, and in both cases kept whole as ".bad" with one line. The
// language file beside the program, which the program never writes, reads as an editor
// shows it.
TEST_F(CommonConstsSetup, MarkedFilesReadAsTheProgramOrThePersonLeftThem) {
    const std::string settings = Install.Root.File("bin/TarselRuler.ini");
    const std::string language = Install.Root.File("bin/TarselRuler.lng");
    // For example, settingsText("20") gives a settings file with MouseSnap 1 and Transparent 20.
    auto settingsText = [](const char* transparent) {
        return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<TTestSettings "
                           "MouseSnap=\"1\" Transparent=\"") +
               transparent + "\"/>\r\n";
    };
    // A kill of a save of newText over oldText at a step of the save in place.
    auto killedSave = [&](const std::string& file, const std::string& oldText,
                          const std::string& newText, int step) {
        // Each killed save starts from oldText and gives the file a second name before SaveAndKill
        // stops the save at the given step.
        WriteAll(file, oldText);
        fs::create_hard_link(file, file + ".second name");
        SaveAndKill(file, newText, step);
    };
    auto editTop = [&](const char* from, const char* to) {
        std::string text = ReadAll(settings);
        // editTop changes the first match of from in the settings file, for example "10" to "11".
        text.replace(text.find(from), std::string_view(from).size(), to);
        WriteAll(settings, text);
    };
    // The format prints 0 and then the length, each as 12 hex digits, so olderMark(10) names the
    // file's first 10 bytes.
    auto olderMark = [](std::size_t length) { // an older version's, naming the first bytes
        char mark[80] = {};
        std::snprintf(mark, sizeof mark, "\nSaving in place, content at %012x (%012zx bytes)\n", 0,
                      length);
        return std::string(mark);
    };
    // handMarked is written entirely by hand: the text followed by a mark naming that text's 10
    // bytes.
    const std::string handMarked = settingsText("10") + olderMark(10);
    std::string chain = settingsText("10");
    // Each of the 64 marks names every byte before it, including the earlier marks.
    for (int mark = 0; mark < 64; ++mark)
        chain += olderMark(chain.size());

    struct Row {
        const char* proves;
        std::function<void()> make;
        const char* reads; // Transparent, or the language file's UpdateUrl
        bool keptAsBad;
    };
    const Row rows[] = {
        {"a killed save left as it was reads as its new text",
         [&] { killedSave(settings, settingsText("10"), settingsText("20"), 3); }, "20", false},
        {"a save killed over what a killed save left reads as the text that one left",
         [&] {
             killedSave(settings, settingsText("10"), settingsText("20"), 3);
             SaveAndKill(settings, settingsText("30"), 1);
         },
         "20", false},
        {"the top edited after the switch: the program's last save, the edit kept",
         [&] {
             killedSave(settings, settingsText("10"), settingsText("20"), 3);
             editTop("\"10\"", "\"11\"");
         },
         "20", true},
        {"the top edited before the switch: as the person left it",
         [&] {
             killedSave(settings, settingsText("10"), settingsText("20"), 1);
             editTop("\"10\"", "\"11\"");
         },
         "11", true},
        {"a line added at the top: the person's text whole",
         [&] {
             killedSave(settings, settingsText("10"), settingsText("20"), 2);
             WriteAll(settings, "<!-- my note -->\r\n" + ReadAll(settings));
         },
         "10", true},
        {"a last line made to look like a mark is not followed",
         [&] { WriteAll(settings, handMarked); }, "10", true},
        {"a chain of marks of an older version is not walked", [&] { WriteAll(settings, chain); },
         "10", true},
        {"a killed save over a file ending in a mark follows one mark, not the next",
         [&] { killedSave(settings, handMarked, settingsText("20"), 1); }, "10", false},
        {"the language file beside the program reads as an editor shows it",
         [&] {
             killedSave(language, "[TAppStr]\r\nUpdateUrl=https://shown.example/\r\n",
                        "[TAppStr]\r\nUpdateUrl=https://hidden.example/\r\n", 3);
         },
         "https://shown.example/", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.proves);
        // Both files, their ".bad" copies and their second names are removed before each row, so
        // rows do not carry over.
        for (const std::string& file : {settings, language})
            for (const char* suffix : {"", ".bad", ".second name"})
                fs::remove(file + suffix);
        row.make();
        // The file a row made decides the reader: the translator for the language file, a settings
        // model otherwise.
        const bool ofLanguage = fs::exists(language);
        // The text as it lies before the read is what a ".bad" copy must hold afterwards.
        const std::string before = ReadAll(ofLanguage ? language : settings);
        testing::internal::CaptureStderr();
        std::string read;
        if (ofLanguage) {
            SetupTranslator(Install.Program);
            Translator->ReadString("TAppStr", "UpdateUrl", read);
        } else {
            // Transparent is an unsigned byte, so to_string prints it as a number, for example
            // "20".
            read = std::to_string(CreateAppInfo<TTestSettings>(settings)->Transparent);
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(read, row.reads);
        if (row.keptAsBad) {
            EXPECT_EQ(ReadAll(settings + ".bad"), before);
            // A kept file gives exactly one line that starts with "The settings file" and mentions
            // "cut short".
            EXPECT_TRUE(said.starts_with("The settings file") &&
                        said.find("cut short") != said.npos)
                << said;
            EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        } else {
            // An untouched file has no ".bad" copy and produces no output.
            EXPECT_FALSE(fs::exists(settings + ".bad"));
            EXPECT_EQ(said, "");
        }
    }
}
