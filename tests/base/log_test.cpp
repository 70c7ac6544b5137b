// The log sink: line form, rotation into numbered files, the on/off switch, the hook and moving the log.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <glib.h>

#include "base/bp_log.h"

namespace fs = std::filesystem;
using ns_OstrelDEV::FileRotator;

namespace {

// A directory of the test's own below the run's working directory, created empty.
fs::path freshDirectory()
{
    // The test info is null outside a running test, so this may be called from a test body or
    // SetUp but not from a static initializer.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    // Parameterized tests have "/" in their names, which would turn the name into nested
    // directories.
    for (char& c : name)
        if (c == '/')
            c = '-';
    const fs::path dir = fs::current_path() / name;
    // Files left by an earlier run would upset the tests that list the directory or count lines.
    // Removing a path that does not exist is no error.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::vector<std::string> readLines(const fs::path& file)
{
    // A file that cannot be opened yields no lines, just like an empty one. A last line without a
    // newline is still returned.
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::set<std::string> fileNames(const fs::path& dir)
{
    // The set is sorted, so callers can list the expected names in a fixed order. Subdirectories
    // appear by name and are not entered.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir))
        names.insert(entry.path().filename().string());
    return names;
}

// Every test sets all it relies on: the settings are process-wide.
class LogTest : public testing::Test {
protected:
    void SetUp() override
    {
        SetLogName("tavrinsdk.log");
        SetWriteLogFlag(true);
        Set_WriteLogCallBack(nullptr);
        // 1 MiB is far more than these tests write, so rotation happens only where a test lowers
        // the limit.
        SetMaxLogSize(1 << 20);
        SetMaxLogNum(10);
        dir = freshDirectory();
        // Comes last, so that the log is opened in the new directory with the name and limits set
        // above. A failure here is fatal and the test body does not run.
        ASSERT_EQ(SetLogPath(dir.string()), 0);
    }
    void TearDown() override
    {
        // Both settings outlive the test. A hook left in place would keep taking messages away
        // from the file.
        SetWriteLogFlag(true);
        Set_WriteLogCallBack(nullptr);
    }

    fs::path dir;
};

// Group 1 is the message. The file part must end in log_test.cpp, so only lines stamped with this
// source file match, and a full match also rules out two lines run together.
const std::regex
    kLineForm(R"(\[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\] \[id:355\] \[thr:-?\d+\]\[[^\]]*log_test\.cpp:\d+\] (.*))");

TEST_F(LogTest, RotatesIntoThreeSlotsAndKeepsTheNewestLines)
{
    SetMaxLogSize(1000);
    SetMaxLogNum(3);
    // A line takes well over 50 bytes, so 300 of them exceed 15000, while four files of about 1000
    // hold little more than 4000. The slots are therefore reused several times.
    constexpr int kLines = 300;
    for (int i = 0; i < kLines; ++i)
        TLOG(4, "failing call number %d", i);

    EXPECT_THAT(fileNames(dir),
                testing::ElementsAre("tavrinsdk.log", "tavrinsdk0.log", "tavrinsdk1.log", "tavrinsdk2.log"));

    // The four files hold the newest lines without a gap: a rotation drops only the oldest slot.
    std::set<int> numbers;
    for (const auto& name : fileNames(dir)) {
        const auto lines = readLines(dir / name);
        // A file may pass the limit by its last line and that line's newline, hence the allowance.
        EXPECT_LE(fs::file_size(dir / name), 1000u + lines.back().size() + 1) << name;
        for (const auto& line : lines) {
            std::smatch match;
            ASSERT_TRUE(std::regex_match(line, match, kLineForm)) << line;
            numbers.insert(std::stoi(match[1].str().substr(std::string("failing call number ").size())));
        }
    }
    ASSERT_FALSE(numbers.empty());
    EXPECT_EQ(*numbers.rbegin(), kLines - 1);
    // Distinct numbers have no gap exactly when their count equals last - first + 1: 260 to 299
    // would be 40 numbers, and 299 - 260 + 1 is 40.
    EXPECT_EQ(static_cast<int>(numbers.size()), *numbers.rbegin() - *numbers.begin() + 1);
    EXPECT_THAT(readLines(dir / "tavrinsdk.log").back(), testing::EndsWith("failing call number 299"));
}

TEST_F(LogTest, SwitchOffStopsTheFileAndTheHookUntilOnAgain)
{
    TLOG(4, "before");
    // Read while the log is still in use, so this relies on a line having reached the file by the
    // time TLOG returns.
    const auto sizeBefore = fs::file_size(dir / "tavrinsdk.log");

    // The hook is a plain function pointer, so the lambda cannot capture and needs a static to
    // write to. Clearing it keeps repeated runs in one process independent.
    static std::vector<std::string> s_hooked;
    s_hooked.clear();
    Set_WriteLogCallBack([](int iLevel, int iReserved, int iModuleId, const char*, int, const char* pszMessage) {
        s_hooked.push_back(std::to_string(iLevel) + " " + std::to_string(iReserved) + " " + std::to_string(iModuleId) +
                           " " + pszMessage);
        return 0;
    });
    TLOG(3, "to the hook %d", 7);
    // The hook is still installed for the first message after this and gone for the second, so the
    // switch is tested against both destinations.
    SetWriteLogFlag(false);
    TLOG(3, "nowhere");
    Set_WriteLogCallBack(nullptr);
    TLOG(3, "nowhere either");
    // The size also shows that a hooked message goes to the hook instead of the file, not to both.
    EXPECT_EQ(fs::file_size(dir / "tavrinsdk.log"), sizeBefore);
    EXPECT_THAT(s_hooked, testing::ElementsAre("3 0 355 to the hook 7"));

    SetWriteLogFlag(true);
    TLOG(4, "after");
    const auto lines = readLines(dir / "tavrinsdk.log");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[1], testing::EndsWith("] after"));
}

TEST_F(LogTest, FailedMoveKeepsLoggingInThePreviousFile)
{
    // The temporary stream creates the file and closes it at the end of the statement.
    ASSERT_TRUE(std::ofstream(dir / "plain-file").good());
    // The directory "taken" itself is fine; the move fails because the log's name there cannot be
    // opened as a file.
    fs::create_directories(dir / "taken" / "tavrinsdk.log");
    const std::string badDirs[] = {
        (dir / "missing" / "child").string(), // a parent that does not exist
        (dir / "plain-file").string(),        // not a directory
        (dir / "taken").string(),             // the log's name is a directory there
    };
    for (const auto& bad : badDirs) {
        EXPECT_EQ(SetLogPath(bad), -1) << bad;
        // Logged after each failed move, so the previous file must still be open every time; the
        // line count below depends on one line per bad directory.
        TLOG(4, "still here after %s", bad.c_str());
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
    EXPECT_EQ(readLines(dir / "tavrinsdk.log").size(), std::size(badDirs));

    // A later move to a good directory appends to the file already there.
    const fs::path other = dir / "other";
    fs::create_directories(other);
    // The temporary is flushed and closed at the semicolon, before SetLogPath opens the same file.
    std::ofstream(other / "tavrinsdk.log") << "kept\n";
    ASSERT_EQ(SetLogPath(other.string()), 0);
    TLOG(4, "moved");
    // Still the old count: "moved" went to the new file alone.
    EXPECT_EQ(readLines(dir / "tavrinsdk.log").size(), std::size(badDirs));
    const auto moved = readLines(other / "tavrinsdk.log");
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0], "kept");
    EXPECT_THAT(moved[1], testing::EndsWith("] moved"));
}

TEST_F(LogTest, LongMessagesAndLinesAreCut)
{
    const std::string longText(600, 'm');
    TLOG(4, "%s", longText.c_str());
    const std::string longFile(1100, 'f');
    // Called directly because TLOG fills in the source file itself. A name of 1100 characters uses
    // up the whole line, so the closing bracket, "short" and the newline are all lost.
    Log_WriteLogDEV(4, longFile.c_str(), 1, kTavrinLogModule, "short");
    TLOG(4, "next");

    const auto lines = readLines(dir / "tavrinsdk.log");
    ASSERT_EQ(lines.size(), 2u) << "the cut line has no newline, so the next line continues it";
    // The message is cut to 510 characters; the "] " in front proves that there are no more.
    EXPECT_THAT(lines[0], testing::EndsWith("] " + std::string(510, 'm')));
    // Guards the substr calls below, as substr throws when its start lies past the end. The first
    // 1023 bytes are the cut line, the rest is the complete line for "next".
    ASSERT_GT(lines[1].size(), 1023u);
    EXPECT_THAT(lines[1].substr(0, 1023), testing::EndsWith(std::string(100, 'f')));
    EXPECT_TRUE(std::regex_match(lines[1].substr(1023), kLineForm)) << lines[1].substr(1023);
}

TEST_F(LogTest, LinesAreUtf8WhateverTheMessageHolds)
{
    // Each message and what its line says after the stamp: well-formed characters stay, every other byte is '?'.
    const struct {
        std::string message;
        std::string line;
    } cases[] = {
        {"Url\xA3\xBAhttp://a", "Url??http://a"}, // a legacy two-byte colon
        {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB7"},
        {"a\x80z \xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", "a?z ?? ??? ????"},  // stray, overlong, surrogate, too high
        {std::string(509, 'm') + "\xE2\x82\xAC", std::string(509, 'm') + "?"}, // a character cut at the line's limit
    };
    // Passed as an argument, so a "%" in a message would not be read as a format.
    for (const auto& c : cases)
        TLOG(4, "%s", c.message.c_str());

    const auto lines = readLines(dir / "tavrinsdk.log");
    ASSERT_EQ(lines.size(), std::size(cases));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // With an explicit length the check also rejects zero bytes inside the line.
        EXPECT_TRUE(g_utf8_validate(lines[i].data(), static_cast<gssize>(lines[i].size()), nullptr)) << i;
        EXPECT_THAT(lines[i], testing::EndsWith("] " + cases[i].line)) << i;
    }
}

TEST_F(LogTest, LinesFromManyThreadsNeverInterleave)
{
    SetMaxLogSize(4000);
    // Only 800 lines are written and each file holds at least one, so 1000 slots can never wrap
    // and drop a line. The small size limit makes rotations happen while other threads are
    // logging.
    SetMaxLogNum(1000);
    constexpr int kThreads = 4;
    constexpr int kPerThread = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t] {
            for (int i = 0; i < kPerThread; ++i)
                TLOG(4, "thread %d line %d", t, i);
        });
    // All writers must be done before the files are read, and destroying a thread that was not
    // joined would end the process.
    for (auto& thread : threads)
        thread.join();

    int whole = 0;
    for (const auto& name : fileNames(dir))
        for (const auto& line : readLines(dir / name)) {
            ASSERT_TRUE(std::regex_match(line, kLineForm)) << line;
            ++whole;
        }
    // A torn line fails the match above; a lost or doubled one changes this sum.
    EXPECT_EQ(whole, kThreads * kPerThread);
}

// Slot names, driven through a rotator of its own with a size limit of 0: every line after the first rotates.
TEST(FileRotatorTest, NamesItsSlotsFromThePath)
{
    const fs::path dir = freshDirectory();
    const struct {
        std::string file;
        // The number goes before the extension, or at the end when there is none. It is padded
        // when the slots need it: 100 slots run from 00 to 99. A count of 0 behaves like 1.
        int count;
        // With a limit of 0, n lines cause n - 1 rotations: 3 lines fill wide00 and wide01, and 6
        // lines go round three slots and reuse two.
        int lines;
        std::set<std::string> expected; // in dir, after `lines` lines
    } cases[] = {
        {"app.log", 3, 6, {"app.log", "app0.log", "app1.log", "app2.log"}},
        {"wide.log", 100, 3, {"wide.log", "wide00.log", "wide01.log"}},
        {"one.log", 1, 4, {"one.log", "one0.log"}},
        {"none.log", 0, 4, {"none.log", "none0.log"}},
        {"plain", 3, 2, {"plain", "plain0"}},
    };
    for (const auto& c : cases) {
        const fs::path path = dir / c.file;
        FileRotator rotator(0, path.string(), c.count);
        ASSERT_TRUE(rotator.Open());
        for (int i = 0; i < c.lines; ++i)
            EXPECT_EQ(rotator.Write(4, 0, kTavrinLogModule, "f.cpp", i, "x"), 0);
        for (const auto& name : c.expected)
            EXPECT_TRUE(fs::exists(dir / name)) << c.file << ": " << name;
        EXPECT_EQ(readLines(path).size(), 1u) << c.file;
    }
    // One term per case. The loop proves only that the expected files exist; this total rules out
    // extra slots.
    EXPECT_EQ(fileNames(dir).size(), 4u + 3 + 2 + 2 + 2);
}

TEST(FileRotatorTest, OverwritesTheOldestSlotWhenAllAreTaken)
{
    const fs::path dir = freshDirectory();
    FileRotator rotator(0, (dir / "r.log").string(), 3);
    ASSERT_TRUE(rotator.Open());
    // The loop index is passed as the source line number, so the stamp tells which write a line
    // came from although all messages are alike.
    for (int i = 0; i < 6; ++i)
        rotator.Write(4, 0, kTavrinLogModule, "f.cpp", i, "x");
    // Lines 0 to 4 went to slots 0, 1, 2, 0, 1; line 5 is current.
    const auto lineOf = [&](const char* name) { return readLines(dir / name).at(0); };
    EXPECT_THAT(lineOf("r0.log"), testing::HasSubstr("[f.cpp:3]"));
    EXPECT_THAT(lineOf("r1.log"), testing::HasSubstr("[f.cpp:4]"));
    EXPECT_THAT(lineOf("r2.log"), testing::HasSubstr("[f.cpp:2]"));
    EXPECT_THAT(lineOf("r.log"), testing::HasSubstr("[f.cpp:5]"));
}

// The only "." lies in a directory name, so the slots would go to a directory that does not exist.
TEST(FileRotatorTest, KeepsAppendingWhenTheFileCannotBeMoved)
{
    // The slot number goes before the last dot, giving d0.x/current instead of a file inside d.x.
    const fs::path dir = freshDirectory() / "d.x";
    fs::create_directories(dir);
    FileRotator rotator(0, (dir / "current").string(), 3);
    ASSERT_TRUE(rotator.Open());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rotator.Write(4, 0, kTavrinLogModule, "f.cpp", i, "kept"), 0);
    EXPECT_EQ(readLines(dir / "current").size(), 4u);
    EXPECT_THAT(fileNames(dir), testing::ElementsAre("current"));
}

TEST(PlatformTest, CreatesOneDirectory)
{
    const fs::path dir = freshDirectory();
    std::ofstream(dir / "file") << "x";
    const struct {
        fs::path path;
        int result;
    } cases[] = {{dir / "new", 0}, {dir / "new", 0}, {dir / "file", -1}, {dir / "no" / "parent", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(bp_create_directory(c.path.string()), c.result) << c.path;
    EXPECT_TRUE(fs::is_directory(dir / "new"));
}

} // namespace
