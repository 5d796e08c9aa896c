/*
 * Helpers for the exchange tests. An encoder produces UTF-16LE bytes for expected output, an
 * outline builder marks starred items as completed, and a runner spawns a program without a shell
 * and collects its standard output through a pipe.
 */
#include "tests/exchange/exchangetestsupport.h"

#include "tests/support/testsupport.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace lumarind::test {

// Writes each UTF-16 unit low byte first, so u'A' (0x41) gives 41 00. No byte-order mark is added,
// and a surrogate pair becomes four bytes.
std::string utf16le(TextView text)
{
    std::string out;
    for (char16_t c : text) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>(c >> 8));
    }
    return out;
}

std::vector<NoteItem *> buildMarkedOutline(NoteDocument &document, std::string_view outline)
{
    std::vector<NoteItem *> items = buildOutline(document, outline);
    for (NoteItem *item : items)
        if (!item->name().empty() && item->name().back() == u'*')
            item->attributes().percentComplete = 100;
    return items;
}

// Returns -1 if the pipe or the spawn fails, or if the child did not exit normally; otherwise it
// returns the child's exit status. Output is read to end-of-file before the child is waited for.
int runProgram(const std::vector<std::string> &argv, std::string *out)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the pipe's write end becomes descriptor 1 (stdout), and the read end is closed
    // there.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<char *> args;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its own write end before reading. Otherwise read would never see
    // end-of-file, because a writer would stay open.
    close(pipeFds[1]);
    std::string collected;
    char buffer[4096];
    ssize_t n;
    while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
        collected.append(buffer, static_cast<size_t>(n));
    close(pipeFds[0]);
    // If the spawn failed, pid was never set, so the function returns before waitpid.
    if (spawned != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (out)
        *out = collected;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace lumarind::test
