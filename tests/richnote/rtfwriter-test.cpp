#include "core/richnote/rtfreader.h"
#include "core/richnote/rtfwriter.h"
#include "tests/support/testsupport.h"

#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lumarind {
namespace {

std::string sample(const char *name)
{
    return test::readFileBytes(std::string(LUMARIND_RICHNOTE_DATA) + "/" + name);
}

// Runs a program with an argument list (no shell) and returns its standard output, or
// nullopt when it cannot be started or fails.
std::optional<std::string> runTool(std::vector<std::string> argv, const std::string &outputPath)
{
    pid_t pid = fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        int fd = ::open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int null = ::open("/dev/null", O_WRONLY);
        if (fd < 0 || null < 0)
            _exit(127);
        dup2(fd, 1);
        dup2(null, 2);
        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return test::readFileBytes(outputPath);
}

bool toolAvailable(const char *name)
{
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin";
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find(':', start);
        std::string dir = path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (access((dir + "/" + name).c_str(), X_OK) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

// Words of a text with every run of white space as one space, for comparing the layouts of
// different readers; ascii turns characters other than ASCII letters and digits into "?", as
// a 7-bit reader shows them as "?" or as a look-alike of its own.
std::string normalized(std::string_view utf8, bool ascii = false)
{
    std::string out;
    bool space = true;
    for (size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v') {
            space = true;
            continue;
        }
        if (space && !out.empty())
            out += ' ';
        space = false;
        if (ascii && !std::isalnum(c)) {
            while (i + 1 < utf8.size() && (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80)
                ++i;
            out += '?';
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// A document using every part of the model. Characters beyond the 16-bit range are left
// out for readers that take each half of a surrogate pair as a character of its own.
RichText fullDocument(bool astral = true)
{
    RichText doc;
    CharFormat plain;
    CharFormat bold;
    bold.bold = true;
    bold.font = u"Tahoma";
    bold.halfPoints = 20;
    CharFormat fancy{false, true, true, true, u"Courier New", 28, RgbColour(0xC00010), RgbColour(0xFFFF00)};
    doc.appendText(u"Plain {braces} and \\ backslash ", plain);
    doc.appendText(u"bold", bold);
    doc.appendText(u" then fancy", fancy);
    CharFormat eastern; // a face name outside the document's code page
    eastern.font = u"MS 明朝 Café";
    doc.appendText(u" eastern", eastern);
    doc.paragraphs().emplace_back();
    doc.appendText(astral ? u"café Ωmega 日本 😀\tafter tab\vnext line"
                          : u"café Ωmega 日本\tafter tab\vnext line",
                   plain);
    doc.paragraphs().emplace_back().listText = u"•";
    doc.appendText(u"bullet item", bold);
    doc.paragraphs().emplace_back().listText = u"2.";
    doc.appendText(u"numbered", plain);
    doc.paragraphs().emplace_back();
    doc.appendObject(TextRun::Kind::Picture, "{\\pict\\pngblip\\picw1\\pich1 89504e47}", plain);
    doc.appendObject(TextRun::Kind::InkObject, std::string("\x00\xff\x10 ink", 7), plain);
    doc.appendText(u"1 after objects", plain);
    doc.paragraphs().emplace_back(); // an empty last paragraph
    return doc;
}

TEST(RtfWriterTest, RoundTripKeepsTheModel)
{
    RichText doc = fullDocument();
    auto back = RtfReader::read(RtfWriter::write(doc));
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, doc);
}

TEST(RtfWriterTest, RewritesRealDocumentsWithTheSameText)
{
    for (const char *name : {"pandoc-garden.rtf", "pandoc-table.rtf", "wordlike.rtf"}) {
        auto doc = RtfReader::read(sample(name));
        ASSERT_TRUE(doc.ok()) << name;
        auto again = RtfReader::read(RtfWriter::write(*doc));
        ASSERT_TRUE(again.ok()) << name;
        EXPECT_EQ(*again, *doc) << name;
    }
}

TEST(RtfWriterTest, OutputIsSevenBit)
{
    std::string rtf = RtfWriter::write(fullDocument());
    for (char c : rtf)
        ASSERT_EQ(static_cast<unsigned char>(c) & 0x80, 0) << rtf;
}

TEST(RtfWriterTest, UnicodeCharactersCarryTheirAnsiFallback)
{
    RichText doc;
    doc.appendText(u"é€日", CharFormat{});
    std::string rtf = RtfWriter::write(doc);
    EXPECT_NE(rtf.find("\\u233\\'e9\\u8364\\'80\\u26085\\'3f"), std::string::npos) << rtf;
    EXPECT_EQ(RtfReader::plainText(rtf).value(), u"é€日");
}

struct ToolCase {
    const char *tool;
    std::vector<std::string> args; // the RTF file's path is appended
    bool asciiOnly;                // the reader shows non-ASCII characters as "?"
    bool skipsLeadingLines;        // the reader prints "###" header lines
};

class IndependentReaderTest : public testing::TestWithParam<ToolCase> {};

TEST_P(IndependentReaderTest, ReadsTheSameText)
{
    const ToolCase &tool = GetParam();
    if (!toolAvailable(tool.tool))
        GTEST_SKIP() << tool.tool << " is not installed";
    test::TempDir dir;
    RichText doc = fullDocument(false);
    // Pictures and our ink objects have no text; the writer's text is what must survive.
    for (Paragraph &p : doc.paragraphs())
        std::erase_if(p.runs, [](const TextRun &r) { return r.kind != TextRun::Kind::Characters; });
    const std::string input = dir.file("note.rtf");
    test::writeFileBytes(input, RtfWriter::write(doc));
    std::vector<std::string> argv{tool.tool};
    argv.insert(argv.end(), tool.args.begin(), tool.args.end());
    argv.push_back(input);
    auto output = runTool(argv, dir.file("out.txt"));
    ASSERT_TRUE(output.has_value()) << tool.tool << " failed";
    std::string text = *output;
    if (tool.skipsLeadingLines) {
        // unrtf starts with "###" comment lines and a line of dashes.
        size_t dashes = text.find("-----------------\n");
        ASSERT_NE(dashes, std::string::npos) << text;
        text = text.substr(dashes + 18);
    }
    EXPECT_EQ(normalized(text, tool.asciiOnly), normalized(toUtf8(doc.plainText()), tool.asciiOnly));
}

INSTANTIATE_TEST_SUITE_P(
    Tools, IndependentReaderTest,
    testing::Values(ToolCase{"pandoc", {"-f", "rtf", "-t", "plain-strikeout", "--wrap=none"}, false, false},
                    ToolCase{"unrtf", {"--text"}, true, true}),
    [](const auto &param) { return std::string(param.param.tool); });

} // namespace
} // namespace lumarind
