#include "foundation/SafeFile.h"

#include "foundation/Exceptions.h"
#include "platform/system/FileLock.h"
#include "platform/system/RegularFileReader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <zlib.h>

namespace {
constexpr const char* kOpenErrorFmt = "Cannot open file \"%s\". %s";
constexpr const char* kCreateErrorFmt = "Cannot create file \"%s\". %s";
constexpr const char* kKeepErrorFmt = "Cannot keep file \"%s\" as \"%s\". %s";
constexpr const char* kNotRegular = "Not a regular file";
constexpr const char* kBusy = "Another copy of the program is saving it";

void (*BetweenInPlaceStepsHook)() = nullptr;
// How long a save in place, or a read, waits while another copy of the program saves the
// file in place: far longer than a save of the largest file takes on a slow disk, yet short
// enough for a logout.
std::chrono::milliseconds WaitForOtherSaves{10'000};

// --- The mark of a save in place ------------------------------------------------------------
//
// While a save rewrites a file in place, the file ends in a mark that says where its text
// lies: first the old text at the start, then the new text in a slot beyond everything else.
// The mark is one line of kMarkSize bytes at an offset that is a multiple of kMarkSize; a
// page of the page cache is a multiple of that, so the mark never straddles two pages and a
// write of it is done whole or not at all, whatever moment a kill comes.
//
// The mark records what the save expects to find: the place, length and CRC-32 of the text
// it names, and the length and CRC-32 of the file's start as the save found it (what an
// editor shows first). A reader follows it only when the named text is as the save left it,
// so neither a hand-written line nor an edit after a killed save is taken for the program's
// own, and it never follows a further mark inside the text it reads.
constexpr std::size_t kMarkSize = 128;
constexpr const char* kMarkFmt =
    "\nSaving in place: text at %012llx, %012llx bytes, CRC %08lx; top %012llx bytes, CRC %08lx";
// How every mark line begins, also those of older versions of the program.
constexpr std::string_view kMarkLead = "Saving in place";
// A save checks at most this much of the old text's start: as much as any of the program's
// files may hold (the settings file's read limit).
constexpr std::uint64_t kMostCheckedStart = 64 * 1024 * 1024;
constexpr std::size_t kCrcPiece = 64 * 1024;
constexpr std::uint64_t kBeyondMarkFields = std::uint64_t{1} << 48; // 12 hexadecimal digits

struct TContentPlace {
    std::uint64_t Offset = 0;
    std::uint64_t Length = 0;
};

struct TMark {
    TContentPlace Text;
    std::uint32_t TextCrc = 0;
    std::uint64_t TopLength = 0; // the file's start, from offset 0
    std::uint32_t TopCrc = 0;
};

std::uint32_t Crc(std::string_view bytes) {
    return static_cast<std::uint32_t>(
        ::crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// Reads length bytes from offset of the file being looked at (fewer where it ends).
using TReadAt = std::function<std::string(std::uint64_t offset, std::size_t length)>;

std::uint32_t CrcOfStart(const TReadAt& readAt, std::uint64_t length) {
    uLong crc = 0;
    for (std::uint64_t at = 0; at < length; at += kCrcPiece) {
        const std::string piece = readAt(at, std::min<std::uint64_t>(kCrcPiece, length - at));
        crc = ::crc32_z(crc, reinterpret_cast<const Bytef*>(piece.data()), piece.size());
    }
    return static_cast<std::uint32_t>(crc);
}

// The mark's line, filled with blanks to its size.
std::string MarkText(const TMark& mark) {
    char text[kMarkSize] = {};
    std::snprintf(
        text, sizeof text, kMarkFmt, static_cast<unsigned long long>(mark.Text.Offset),
        static_cast<unsigned long long>(mark.Text.Length), static_cast<unsigned long>(mark.TextCrc),
        static_cast<unsigned long long>(mark.TopLength), static_cast<unsigned long>(mark.TopCrc));
    std::string line(text);
    line.resize(kMarkSize - 1, ' ');
    return line + '\n';
}

// The mark that text is, when it is exactly the line MarkText makes of it.
std::optional<TMark> ParseMark(const std::string& text) {
    unsigned long long offset = 0, length = 0, topLength = 0;
    unsigned long textCrc = 0, topCrc = 0;
    if (text.size() != kMarkSize ||
        std::sscanf(text.c_str(), kMarkFmt, &offset, &length, &textCrc, &topLength, &topCrc) != 5)
        return std::nullopt;
    const TMark mark{{offset, length},
                     static_cast<std::uint32_t>(textCrc),
                     topLength,
                     static_cast<std::uint32_t>(topCrc)};
    if (MarkText(mark) != text) // no signs, prefixes or other widths than its own
        return std::nullopt;
    return mark;
}

std::uint64_t RoundUpToMark(std::uint64_t offset) {
    return (offset + kMarkSize - 1) / kMarkSize * kMarkSize;
}

// The largest file a save in place of a text within limit over another leaves.
std::uint64_t MostSizeWithMark(std::uint64_t limit) {
    return RoundUpToMark(2 * limit) + kMarkSize;
}

// A last line that begins like a mark: one of an older version of the program, or one made
// by hand.
bool EndsInMarkLikeLine(std::uint64_t size, const TReadAt& readAt) {
    const std::uint64_t tail = std::min<std::uint64_t>(size, 2 * kMarkSize);
    std::string end = readAt(size - tail, static_cast<std::size_t>(tail));
    if (!end.empty() && end.back() == '\n')
        end.pop_back();
    const std::size_t lineStart = end.rfind('\n');
    return lineStart != std::string::npos &&
           std::string_view(end).substr(lineStart + 1).starts_with(kMarkLead);
}

// What a file's end says about where its text lies.
struct TFoundText {
    std::optional<TContentPlace> Place; // the text of a mark that may be followed
    std::string Text;                   // that text, read for its check
    bool Changed = false;               // see TSavedFile::ChangedSinceCutShortSave
};

// Looks for the mark at the end of a file of size bytes; a file that has none, or whose
// mark names more than limit bytes, is read whole by the caller.
TFoundText FindText(std::uint64_t size, const TReadAt& readAt, std::uint64_t limit) {
    if (size > MostSizeWithMark(limit))
        return {};
    const std::uint64_t markAt = size >= kMarkSize ? size - kMarkSize : 0;
    const std::optional<TMark> mark =
        size >= kMarkSize ? ParseMark(readAt(markAt, kMarkSize)) : std::nullopt;
    if (!mark || markAt % kMarkSize != 0 || mark->Text.Offset > markAt ||
        mark->Text.Length > markAt - mark->Text.Offset || mark->TopLength > markAt)
        return {std::nullopt, {}, EndsInMarkLikeLine(size, readAt)};
    if (mark->Text.Length > limit)
        return {}; // and the whole file, larger still, is too large as well
    std::string text = readAt(mark->Text.Offset, static_cast<std::size_t>(mark->Text.Length));
    if (Crc(text) != mark->TextCrc)
        return {std::nullopt, {}, true};
    // The start is the old text until the save has copied the new one there.
    const bool startAsLeft =
        CrcOfStart(readAt, mark->TopLength) == mark->TopCrc ||
        (mark->Text.Offset != 0 && CrcOfStart(readAt, mark->Text.Length) == mark->TextCrc);
    return {mark->Text, std::move(text), !startAsLeft};
}

[[noreturn]] void FailReading(const std::string& fileName, int error) {
    const std::string reason = std::strerror(error);
    if (error == EFBIG)
        throw EFileTooLarge(FormatMessage(kOpenErrorFmt, fileName.c_str(), reason.c_str()));
    throw EFOpenError(FormatMessage(kOpenErrorFmt, fileName.c_str(), reason.c_str()));
}
} // namespace

std::optional<TSavedFile> ReadSavedFile(const std::string& fileName, std::size_t limit,
                                        TMarks marks) {
    try {
        std::optional<platform::TRegularFileReader> file =
            platform::TRegularFileReader::Open(fileName);
        if (!file)
            return std::nullopt;
        // Read late rather than in the middle of another copy's save; after the wait, the
        // mark still makes the file read as that copy's old or new text.
        file->WaitForSaves(WaitForOtherSaves);
        if (marks == TMarks::Ignore)
            return TSavedFile{file->ReadAll(limit), false};
        TFoundText found = FindText(
            file->Size(),
            [&](std::uint64_t offset, std::size_t length) { return file->ReadAt(offset, length); },
            limit);
        if (found.Place)
            return TSavedFile{std::move(found.Text), found.Changed};
        return TSavedFile{file->ReadAll(limit), found.Changed};
    } catch (const std::system_error& error) {
        FailReading(fileName, error.code().value());
    }
}

// --- Replacing a file's content ----------------------------------------------------------------

namespace {
constexpr std::string_view kTemporarySuffix = ".tmp";
constexpr mode_t kNewFileMode = 0666; // narrowed by the umask
constexpr int kMostLinkHops = 40;     // the system's own limit for a chain of symbolic links

// A file descriptor that is closed when it goes; Close reports the error that a late
// write-back of the file system may only show then.
class TOpenFile {
public:
    explicit TOpenFile(int fd) : FFd(fd) {}
    ~TOpenFile() {
        if (FFd >= 0)
            ::close(FFd);
    }
    TOpenFile(TOpenFile&& other) noexcept : FFd(std::exchange(other.FFd, -1)) {}
    TOpenFile(const TOpenFile&) = delete;
    TOpenFile& operator=(const TOpenFile&) = delete;

    int Fd() const { return FFd; }
    int Close() {
        const int result = ::close(std::exchange(FFd, -1));
        return result == 0 ? 0 : errno;
    }

private:
    int FFd;
};

[[noreturn]] void FailWriting(const std::string& fileName, int error) {
    throw EFCreateError(FormatMessage(kCreateErrorFmt, fileName.c_str(), std::strerror(error)));
}

[[noreturn]] void FailBusy(const std::string& fileName) {
    throw EFCreateError(FormatMessage(kCreateErrorFmt, fileName.c_str(), kBusy));
}

[[noreturn]] void LeaveAlone(const std::string& fileName, const char* why) {
    throw EFileLeftAlone(FormatMessage(kCreateErrorFmt, fileName.c_str(), why));
}

// The file a name stands for. A chain of symbolic links is followed to its end, also when
// that end does not exist yet, so that the links stay links.
std::string FollowLinks(std::string fileName) {
    for (int hop = 0; hop < kMostLinkHops; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(fileName, error))
            break;
        const std::filesystem::path target = std::filesystem::read_symlink(fileName, error);
        if (error)
            break;
        fileName = target.is_absolute()
                       ? target.string()
                       : (std::filesystem::path(fileName).parent_path() / target).string();
    }
    return fileName;
}

// 0 or the error that stopped writing.
int WriteAt(int fd, std::string_view bytes, std::uint64_t offset) {
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.data() + written, bytes.size() - written,
                                   static_cast<off_t>(offset + written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : EIO;
        written += static_cast<std::size_t>(n);
    }
    return 0;
}

int Flush(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

int Cut(int fd, std::uint64_t length) {
    return ::ftruncate(fd, static_cast<off_t>(length)) == 0 ? 0 : errno;
}

void BetweenSteps() {
    if (BetweenInPlaceStepsHook != nullptr)
        BetweenInPlaceStepsHook();
}

bool ProcessRuns(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// "<name>.<pid>.tmp" files beside fileName that a save killed before its rename left
// behind: this process's own, and those of processes that no longer run. A process that
// still runs may be saving right now, so its file stays.
void RemoveStaleTemporaries(const std::string& fileName) {
    const std::filesystem::path file(fileName);
    const std::string prefix = file.filename().string() + ".";
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix) || !name.ends_with(kTemporarySuffix))
            continue;
        const std::string_view digits = std::string_view(name).substr(
            prefix.size(), name.size() - prefix.size() - kTemporarySuffix.size());
        pid_t pid = 0;
        const auto [end, parseError] =
            std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        if (digits.empty() || parseError != std::errc() || end != digits.data() + digits.size() ||
            pid <= 0)
            continue;
        if (pid != ::getpid() && ProcessRuns(pid))
            continue;
        if (entry.is_regular_file(error) && !entry.is_symlink(error))
            ::unlink(entry.path().c_str());
    }
}

// Disk space for the bytes from offset to end, without changing the file's length now, so
// that a full disk stops the save before the first byte of the old text changes. 0 where the
// file system takes no reservations: the writes before the new mark must then find the room.
int ReserveRoom(int fd, std::uint64_t offset, std::uint64_t end) {
    if (end <= offset || ::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(offset),
                                     static_cast<off_t>(end - offset)) == 0)
        return 0;
    return errno == EOPNOTSUPP || errno == ENOSYS ? 0 : errno;
}

// Blanks from offset "from" up to "to", a piece at a time.
int WriteBlanks(int fd, std::uint64_t from, std::uint64_t to) {
    constexpr std::size_t kPiece = 64 * 1024;
    const std::string blanks(kPiece, ' ');
    for (std::uint64_t at = from; at < to; at += kPiece)
        if (const int error = WriteAt(
                fd, std::string_view(blanks).substr(0, std::min<std::uint64_t>(to - at, kPiece)),
                at))
            return error;
    return 0;
}

// Opens the file for a save in place and takes its lock, so that two copies of the program
// never interleave their steps. Another copy may have put a new file in its place (by a
// rename) while this one waited: then the new file is the one to save into.
TOpenFile OpenLocked(const std::string& fileName) {
    const auto deadline = std::chrono::steady_clock::now() + WaitForOtherSaves;
    for (;;) {
        TOpenFile file(::open(fileName.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        if (file.Fd() < 0)
            FailWriting(fileName, errno);
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (!platform::WaitForFileLock(file.Fd(), platform::TFileLockKind::Exclusive,
                                       std::max(left, std::chrono::milliseconds(0))))
            FailBusy(fileName);
        struct stat locked {};
        struct stat named {};
        if (::fstat(file.Fd(), &locked) != 0)
            FailWriting(fileName, errno);
        if (::stat(fileName.c_str(), &named) != 0 ||
            (named.st_dev == locked.st_dev && named.st_ino == locked.st_ino))
            return file; // still the file of that name, or the name has gone since
        if (std::chrono::steady_clock::now() >= deadline)
            FailBusy(fileName);
    }
}

TReadAt ReaderOf(int fd) {
    return [fd](std::uint64_t offset, std::size_t length) {
        return platform::ReadFileAt(fd, offset, length);
    };
}

// A save in place that was killed left its text behind a mark: that save is finished first,
// so that the file holds its text alone again and the mark of this save is its only one. A
// file changed since that mark is left as it stands and counts as the old text as a whole.
int FinishCutShortSave(int fd, std::uint64_t size) {
    try {
        const TFoundText found = FindText(size, ReaderOf(fd), kMostCheckedStart);
        if (!found.Place || found.Changed)
            return 0;
        int error = 0;
        if (found.Place->Offset != 0) {
            error = WriteAt(fd, found.Text, 0); // the file still reads from the slot meanwhile
            if (error == 0)
                error = Flush(fd);
        }
        if (error == 0)
            error = Cut(fd, found.Place->Length);
        return error == 0 ? Flush(fd) : error;
    } catch (const std::system_error& error) {
        return error.code().value();
    }
}

// The mark of the first step of a save in place over an old text of oldLength bytes: it
// names that text, and both marks of the save carry the CRC of the file's start. An old
// text beyond what any reader takes is not named (Text stays empty): with or without a
// mark, it reads as too large. A read error is a std::system_error.
TMark MarkOfOldText(int fd, std::uint64_t oldLength) {
    TMark mark;
    mark.TopLength = std::min(oldLength, kMostCheckedStart);
    mark.TopCrc = CrcOfStart(ReaderOf(fd), mark.TopLength);
    if (mark.TopLength == oldLength) {
        mark.Text = {0, oldLength};
        mark.TextCrc = mark.TopCrc;
    }
    return mark;
}

// Rewrites the file itself, where no new file can take its place. A write cut short by a
// kill leaves any prefix of its bytes (the system writes a page at a time), so no write
// below may touch a byte that the file's content at that moment is read from:
//
//   the old text (n bytes)  |  room up to max(n, m)  |  slot: the new text (m bytes)  | mark
//
//  1. The mark "the text is the first n bytes" goes beyond the end: the file reads as the
//     old text, with or without the mark.
//  2. The new text goes into the slot, and the room before it is filled so that step 4
//     needs no new disk space.
//  3. The mark is rewritten to name the slot: from this one write on, the file reads as the
//     new text.
//  4. The new text goes to the start, where nothing is read from any more.
//  5. The file is cut to the new text's length and reads as it is, without a mark.
// Each step is on the disk before the next begins. A failure before step 3 cuts the file
// back to the old text; one after it leaves a file that reads as the new text. The file's
// lock is held throughout, and a save cut short before is finished first.
void WriteInPlace(const std::string& fileName, const std::string& bytes) {
    TOpenFile file = OpenLocked(fileName);
    const int fd = file.Fd();
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        FailWriting(fileName, errno);
    if (!S_ISREG(now.st_mode))
        LeaveAlone(fileName, kNotRegular);
    int error = FinishCutShortSave(fd, static_cast<std::uint64_t>(now.st_size));
    if (error == 0 && ::fstat(fd, &now) != 0)
        error = errno;
    if (error != 0)
        FailWriting(fileName, error);
    const auto oldLength = static_cast<std::uint64_t>(now.st_size);
    TMark mark;
    try {
        mark = MarkOfOldText(fd, oldLength);
    } catch (const std::system_error& readError) {
        FailWriting(fileName, readError.code().value());
    }
    const std::uint64_t newLength = bytes.size();
    const std::uint64_t slot = std::max(oldLength, newLength);
    const std::uint64_t markAt = RoundUpToMark(slot + newLength);
    if (markAt >= kBeyondMarkFields)
        FailWriting(fileName, EFBIG);

    // The start is rewritten in step 4 and may hold holes; the rest is new.
    error = ReserveRoom(fd, 0, std::min(oldLength, newLength));
    if (error == 0)
        error = ReserveRoom(fd, oldLength, markAt + kMarkSize);
    if (error == 0 && mark.Text.Length == oldLength)
        error = WriteAt(fd, MarkText(mark), markAt);
    if (error == 0) {
        BetweenSteps();
        error = WriteBlanks(fd, oldLength, slot);
    }
    if (error == 0)
        error = WriteAt(fd, bytes, slot);
    if (error == 0)
        error = Flush(fd);
    if (error == 0) {
        BetweenSteps();
        mark.Text = {slot, newLength};
        mark.TextCrc = Crc(bytes);
        error = WriteAt(fd, MarkText(mark), markAt);
    }
    if (error != 0) {
        Cut(fd, oldLength); // the mark goes; the old text was never touched
        FailWriting(fileName, error);
    }
    error = Flush(fd);
    if (error == 0) {
        BetweenSteps();
        error = WriteAt(fd, bytes, 0);
    }
    if (error == 0)
        error = Flush(fd);
    if (error == 0) {
        BetweenSteps();
        error = Cut(fd, newLength);
    }
    if (error == 0)
        error = Flush(fd);
    const int closeError = file.Close(); // lets go of the lock
    if (error != 0 || closeError != 0)
        FailWriting(fileName, error != 0 ? error : closeError);
}

// Gives a new file the old one's owner and mode. False when it cannot have the owner
// (only the super-user may give a file away).
bool TakeOverOwnerAndMode(int fd, const struct stat& old) {
    struct stat created {};
    if (::fstat(fd, &created) != 0)
        return false;
    if ((created.st_uid != old.st_uid || created.st_gid != old.st_gid) &&
        ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    return ::fchmod(fd, old.st_mode & 07777) == 0; // after fchown, which drops set-id bits
}

// Flushes the folder's entry of a rename; a folder that cannot be opened is let be.
void FlushFolderOf(const std::string& fileName) {
    std::string folder = std::filesystem::path(fileName).parent_path().string();
    if (folder.empty())
        folder = ".";
    TOpenFile directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.Fd() >= 0)
        ::fsync(directory.Fd());
}

std::string TemporaryNameOf(const std::string& fileName) {
    return fileName + "." + std::to_string(::getpid()) + std::string(kTemporarySuffix);
}

// Gives the file fileName the further name keptName, replacing what is there: a link is made
// under a temporary name and renamed, so an older kept file goes only when the new one is
// in place. Nothing is copied. An empty string when done or when keptName is left alone
// on purpose, else the reason it could not be done.
std::string KeepAs(const std::string& fileName, const std::string& name) {
    const std::string keptName = FollowLinks(name);
    struct stat kept {};
    if (::stat(keptName.c_str(), &kept) == 0 &&
        (!S_ISREG(kept.st_mode) || (kept.st_mode & S_IWUSR) == 0))
        return {}; // a read-only file or a link to the null device: no copies wanted
    const std::string temporary = TemporaryNameOf(keptName);
    ::unlink(temporary.c_str());
    if (::link(fileName.c_str(), temporary.c_str()) != 0)
        return std::strerror(errno);
    if (::rename(temporary.c_str(), keptName.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        return std::strerror(error);
    }
    return {};
}

[[noreturn]] void FailKeeping(const std::string& fileName, const std::string& keptName,
                              const std::string& reason) {
    throw EFileNotKept(
        FormatMessage(kKeepErrorFmt, fileName.c_str(), keptName.c_str(), reason.c_str()));
}

// The checks of a file about to be replaced; true when there is one.
bool CheckReplaceable(const std::string& fileName, struct stat& old) {
    if (::stat(fileName.c_str(), &old) != 0) {
        // A loop of symbolic links is somebody's file that cannot be reached: not ours to
        // replace by a new one. Any other error is for the write to report.
        if (errno == ELOOP)
            LeaveAlone(fileName, std::strerror(ELOOP));
        return false;
    }
    if (S_ISDIR(old.st_mode))
        FailWriting(fileName, EISDIR);
    // A device, a FIFO or a socket is never replaced by a file of ours.
    if (!S_ISREG(old.st_mode))
        LeaveAlone(fileName, kNotRegular);
    // The owner's write permission is the file's read-only mark; it binds the super-user
    // as well, whom access() would let write.
    if ((old.st_mode & S_IWUSR) == 0)
        LeaveAlone(fileName, std::strerror(EACCES));
    if (::access(fileName.c_str(), W_OK) != 0)
        FailWriting(fileName, errno); // EACCES, or EROFS on a read-only file system
    return true;
}
} // namespace

void ReplaceFileContent(const std::string& name, const std::string& bytes,
                        const std::string& keepOldAs) {
    const std::string fileName = FollowLinks(name);
    struct stat old {};
    const bool hadFile = CheckReplaceable(fileName, old);
    const bool keep = hadFile && !keepOldAs.empty();
    RemoveStaleTemporaries(fileName);
    // A rename would leave the file's other names with the old text.
    if (hadFile && old.st_nlink > 1) {
        WriteInPlace(fileName, bytes);
        if (keep)
            FailKeeping(fileName, keepOldAs, "The file has other hard links");
        return;
    }

    const std::string temporary = TemporaryNameOf(fileName);
    ::unlink(temporary.c_str());
    TOpenFile file(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW,
                          kNewFileMode));
    if (file.Fd() < 0 || (hadFile && !TakeOverOwnerAndMode(file.Fd(), old))) {
        const int error = errno;
        if (file.Fd() >= 0) {
            file.Close();
            ::unlink(temporary.c_str());
        }
        if (!hadFile)
            FailWriting(fileName, error);
        WriteInPlace(fileName, bytes);
        if (keep)
            FailKeeping(fileName, keepOldAs, std::strerror(error));
        return;
    }
    int error = WriteAt(file.Fd(), bytes, 0);
    if (error == 0)
        error = Flush(file.Fd());
    const int closeError = file.Close();
    if (error == 0)
        error = closeError;
    // The old file gets its kept name before the new one takes its place.
    const std::string whyNotKept = keep && error == 0 ? KeepAs(fileName, keepOldAs) : "";
    if (error == 0 && ::rename(temporary.c_str(), fileName.c_str()) != 0)
        error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        FailWriting(fileName, error);
    }
    FlushFolderOf(fileName);
    if (!whyNotKept.empty())
        FailKeeping(fileName, keepOldAs, whyNotKept);
}

void CheckWithinReadLimit(const std::string& fileName, std::size_t size, std::size_t limit) {
    if (size > limit)
        FailWriting(fileName, EFBIG);
}

void SetBetweenInPlaceStepsHookForTests(void (*hook)()) {
    BetweenInPlaceStepsHook = hook;
}

void SetWaitForOtherSavesForTests(std::chrono::milliseconds most) {
    WaitForOtherSaves = most;
}
