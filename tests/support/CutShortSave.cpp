/*
 * Runs ReplaceFileContent in a forked child and kills it from inside, at the step-th call of the
 * in-place step hook, or from the parent after a delay when step is 0; the parent then reaps it.
 */
#include "support/CutShortSave.h"

#include "foundation/SafeFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {
int StepsBeforeTheKill = 0;
} // namespace

void SaveAndKill(const std::string& fileName, const std::string& text, int step,
                 std::chrono::microseconds after) {
    StepsBeforeTheKill = step;
    const pid_t child = ::fork();
    if (child == 0) {
        SetBetweenInPlaceStepsHookForTests([] {
            // With step 0 the first decrement gives -1, so the count never reaches zero and only
            // the parent's kill stops the save.
            if (--StepsBeforeTheKill == 0)
                ::raise(SIGKILL);
        });
        try {
            ReplaceFileContent(fileName, text);
        } catch (...) {
        }
        ::_exit(0); // never on through the rest of the tests
    }
    if (step == 0) {
        std::this_thread::sleep_for(after);
        ::kill(child, SIGKILL);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Only a step kill is sure to land; a timed kill may come after the child's own exit.
    if (step > 0)
        EXPECT_TRUE(WIFSIGNALED(status)) << "the save did not reach step " << step;
}
