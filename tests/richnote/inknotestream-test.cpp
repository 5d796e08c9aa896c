/*
 * Checks the chunked binary note format through InkNoteStream: write and read must round-trip a
 * note, keep what a newer minor version adds, and refuse every truncated or damaged stream with a
 * specific InkStreamError. The chunk and header helpers build streams by hand with ByteWriter, so
 * the tests can place unknown chunks, trailing fields and bad counts where write never would. A
 * chunk is a four-byte type, a 32-bit payload length and the payload; a stream is the magic, two
 * 16-bit version numbers, its chunks and a final empty END chunk.
 */
#include "core/platform/bytewriter.h"
#include "core/richnote/inknotestream.h"

#include <gtest/gtest.h>

namespace lumarind {
namespace {

// Covers the extremes the writer must carry: points at the lowest and highest 32-bit values, a
// stroke with no points, a drawing with no strokes at anchor 0, and audio holding zero bytes,
// which is why it is built with the explicit length 7.
InkNote sampleNote()
{
    InkNote note;
    note.rtf = "{\\rtf1 Hello}";
    note.drawings.push_back(
        {3, {{0xFF0000, 2, {{0, 0}, {10, -5}, {-2147483647 - 1, 2147483647}}}, {0x00FF00, 5, {}}}, {}});
    note.drawings.push_back({0, {}, {}});
    note.voiceClips.push_back({5, 1500, "audio/ogg", std::string("OggS\0\1\2", 7), {}});
    return note;
}

// Exactly four characters of type are copied whatever its length, so every type passed here has
// four.
std::string chunk(std::string_view type, std::string_view payload)
{
    std::string out;
    ByteWriter w(out);
    w.bytes(type.data(), 4);
    w.u32(static_cast<uint32_t>(payload.size()));
    w.bytes(payload.data(), payload.size());
    return out;
}

std::string header(uint16_t major = 1, uint16_t minor = 0)
{
    std::string out = "LRIK";
    ByteWriter w(out);
    w.u16(major);
    w.u16(minor);
    return out;
}

const std::string kEnd = chunk("END ", "");

TEST(InkNoteStreamTest, EmptyNoteIsTheMinimalStream)
{
    // The 16 expected bytes are the magic, major 1 and minor 0 as little-endian 16-bit values, and
    // the eight-byte kEnd; an empty note writes no other chunk.
    EXPECT_EQ(InkNoteStream::write(InkNote{}), std::string("LRIK\1\0\0\0END \0\0\0\0", 16));
    auto read = InkNoteStream::read(InkNoteStream::write(InkNote{}));
    ASSERT_TRUE(read.ok());
    EXPECT_TRUE(read->empty());
}

TEST(InkNoteStreamTest, RoundTripKeepsEverything)
{
    auto read = InkNoteStream::read(InkNoteStream::write(sampleNote()));
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(*read, sampleNote());
}

TEST(InkNoteStreamTest, KeepsWhatANewerMinorVersionAdds)
{
    // An unknown chunk, a newer minor version and extra fields at the end of known chunks.
    std::string drawing = InkNoteStream::drawingChunk({7, {{0x123456, 1, {{1, 2}}}}, {}});
    // substr(8) drops the chunk's type and length so the payload can be rewrapped with bytes after
    // its known fields; chunk then writes the longer length.
    std::string voice = InkNoteStream::voiceChunk({3, 10, "audio/ogg", "abc", {}});
    std::string stream = header(1, 9) + chunk("TEXT", "{\\rtf1 x}") +
                         chunk("DRAW", drawing.substr(8) + "more") + chunk("VOIC", voice.substr(8) + "tail") +
                         chunk("ZZZZ", "whatever") + kEnd;
    auto read = InkNoteStream::read(stream);
    ASSERT_TRUE(read.ok());
    EXPECT_EQ(read->rtf, "{\\rtf1 x}");
    ASSERT_EQ(read->drawings.size(), 1u);
    EXPECT_EQ(read->drawings[0].strokes.at(0).points.at(0), (InkPoint{1, 2}));
    EXPECT_EQ(read->drawings[0].laterFields, "more");
    EXPECT_EQ(read->voiceClips.at(0).laterFields, "tail");
    EXPECT_EQ(read->minorVersion, 9);
    EXPECT_EQ(read->otherChunks, std::vector<std::string>{chunk("ZZZZ", "whatever")});
    // Writing the read note back must give the stream byte for byte, so minorVersion, laterFields
    // and otherChunks go back where they were found.
    EXPECT_EQ(InkNoteStream::write(*read), stream);
}

TEST(InkNoteStreamTest, EveryTruncationIsRefused)
{
    std::string stream = InkNoteStream::write(sampleNote());
    // Every prefix shorter than the whole stream must report Truncated, even one of under four
    // bytes holding only part of the magic.
    for (size_t n = 0; n < stream.size(); ++n) {
        auto read = InkNoteStream::read(std::string_view(stream).substr(0, n));
        ASSERT_FALSE(read.ok()) << n;
        EXPECT_EQ(read.error(), InkStreamError::Truncated) << n;
    }
}

struct DamagedCase {
    const char *name;
    std::string bytes;
    InkStreamError error;
};

std::string u32(uint32_t v)
{
    std::string out;
    ByteWriter(out).u32(v);
    return out;
}

class DamagedStreamTest : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedStreamTest, IsRefused)
{
    auto read = InkNoteStream::read(GetParam().bytes);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), GetParam().error);
}

// A DRAW payload is read as an anchor, a stroke count, then per stroke a colour, a 16-bit field
// and a point count. A count the payload cannot hold, like 0xFFFFFFFF strokes, is Truncated, while
// a colour above 24 bits is Damaged. Input long enough but with the wrong first four bytes is
// BadMagic, majors 0 and 2 are UnsupportedVersion, and bytes after END, a non-empty END or a
// second TEXT chunk are Damaged.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStreamTest,
    testing::Values(
        DamagedCase{"WrongMagic", "LRIX" + header().substr(4) + kEnd, InkStreamError::BadMagic},
        DamagedCase{"PlainText", "Hello, this is text", InkStreamError::BadMagic},
        DamagedCase{"NewerMajorVersion", header(2) + kEnd, InkStreamError::UnsupportedVersion},
        DamagedCase{"VersionZero", header(0) + kEnd, InkStreamError::UnsupportedVersion},
        DamagedCase{"BytesAfterEnd", header() + kEnd + "x", InkStreamError::Damaged},
        DamagedCase{"EndWithPayload", header() + chunk("END ", "x"), InkStreamError::Damaged},
        DamagedCase{"TwoTexts", header() + chunk("TEXT", "a") + chunk("TEXT", "b") + kEnd,
                    InkStreamError::Damaged},
        DamagedCase{"MissingEnd", header() + chunk("TEXT", "a"), InkStreamError::Truncated},
        DamagedCase{"ChunkLongerThanStream", header() + "TEXT" + u32(0xFFFFFFFF) + "abc",
                    InkStreamError::Truncated},
        DamagedCase{"HugeStrokeCount", header() + chunk("DRAW", u32(0) + u32(0xFFFFFFFF)) + kEnd,
                    InkStreamError::Truncated},
        DamagedCase{"HugePointCount",
                    header() +
                        chunk("DRAW", u32(0) + u32(1) + u32(0) + std::string("\1\0", 2) + u32(0x20000000)) +
                        kEnd,
                    InkStreamError::Truncated},
        DamagedCase{"ColourOutOfRange",
                    header() +
                        chunk("DRAW", u32(0) + u32(1) + u32(0x01000000) + std::string("\1\0", 2) + u32(0)) +
                        kEnd,
                    InkStreamError::Damaged},
        DamagedCase{"AudioLongerThanChunk",
                    header() + chunk("VOIC", u32(0) + u32(10) + std::string("\0\0", 2) + u32(100) + "abc") +
                        kEnd,
                    InkStreamError::Truncated}),
    [](const auto &param) { return std::string(param.param.name); });

TEST(InkNoteStreamTest, ObjectChunksCarryOneDrawingOrClip)
{
    InkNote note;
    // readObjectChunk takes one whole chunk and appends its drawing or clip with the anchor given
    // as argument; an unknown type is accepted without adding either, and a chunk one byte short
    // or long is refused.
    ASSERT_TRUE(
        InkNoteStream::readObjectChunk(InkNoteStream::voiceChunk(sampleNote().voiceClips[0]), 42, note).ok());
    ASSERT_TRUE(
        InkNoteStream::readObjectChunk(InkNoteStream::drawingChunk(sampleNote().drawings[0]), 7, note).ok());
    ASSERT_TRUE(InkNoteStream::readObjectChunk(chunk("ZZZZ", "future"), 1, note).ok());
    ASSERT_EQ(note.voiceClips.size(), 1u);
    ASSERT_EQ(note.drawings.size(), 1u);
    EXPECT_EQ(note.voiceClips[0].anchor, 42u);
    EXPECT_EQ(note.voiceClips[0].audio, sampleNote().voiceClips[0].audio);
    EXPECT_EQ(note.drawings[0].anchor, 7u);
    EXPECT_EQ(note.drawings[0].strokes, sampleNote().drawings[0].strokes);
    std::string drawing = InkNoteStream::drawingChunk(sampleNote().drawings[0]);
    EXPECT_FALSE(InkNoteStream::readObjectChunk(drawing.substr(0, drawing.size() - 1), 0, note).ok());
    EXPECT_FALSE(InkNoteStream::readObjectChunk(drawing + "x", 0, note).ok());
}

} // namespace
} // namespace lumarind
