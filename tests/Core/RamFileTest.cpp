/*
 * Drives CRamFile through its two modes and checks both its return values and the bytes that end
 * up on disk. In write mode, OpenRF sets up a buffer, Write, Format and Append fill it, and Flush
 * or Close moves it to the file. In read mode, ReadRF loads a window and Read serves or moves it.
 * The tests prepare input with Save and read results back with Load, outside the class under test.
 * Bytes wait in memory until a flush, so a test closes or flushes before it expects them in the
 * file. The last tests share one object between threads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Core/File64.h"
#include "Core/RamFile.h"
#include "TempFolder.h"

#ifdef _WIN32
#include <share.h>
#endif

namespace fs = std::filesystem;

namespace {

class RamFileTest : public ::testing::Test {
protected:
    // A folder of its own per test: runs of the same test in other builds may go on at once.
    std::string Path(const char* name) const { return (m_dir.Path() / name).string(); }

    // Reads in binary mode, so line ends and zero bytes compare exactly. A file that cannot be
    // opened gives an empty string, just like an empty file, so comparing with "" does not prove
    // that the file exists.
    static std::string Load(const std::string& path) {
        std::string text;
        if (FILE* f = fopen(path.c_str(), "rb")) {
            char chunk[65536];
            size_t n;
            while ((n = fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
            fclose(f);
        }
        return text;
    }
    // The assertion returns from this helper only: the calling test is marked failed but still
    // runs on.
    static void Save(const std::string& path, const std::string& text) {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(text.data(), 1, text.size(), f);
        fclose(f);
    }
    static int64_t SizeOf(const std::string& path) { return KlxStatSize64(path.c_str()); }

    TempFolder m_dir;
};

// Repeats 26 consecutive characters starting at first: Pattern(28) ends in "ZAB". Bytes that are
// lost or shifted by less than a full period therefore show up in a comparison.
std::string Pattern(size_t n, char first = 'A') {
    std::string s(n, ' ');
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(first + i % 26);
    return s;
}

}  // namespace

// --- write mode

TEST_F(RamFileTest, OpenRFRoundsTheBufferSizeUpAndFlushesExactlyWhenItWouldOverflow) {
    // Requested buffer size and the capacity OpenRF is expected to give: zero or a negative number
    // takes the default of 20000000, 5000 is raised to 1000000, and 3000000 is kept.
    struct Case {
        int asked;
        int capacity;
    };
    for (const Case c :
         {Case{0, 20000000}, Case{-5, 20000000}, Case{5000, 1000000}, Case{3000000, 3000000}}) {
        SCOPED_TRACE(c.asked);
        // All cases use the same path. The last argument of OpenRF is 0, so the file left by the
        // previous case is replaced and its size starts at 0 again.
        const std::string path = Path("cap.txt");
        CRamFile rf;
        CTxt msg;
        ASSERT_EQ(rf.OpenRF(path.c_str(), msg, c.asked, 0), 0);
        const std::string full = Pattern(static_cast<size_t>(c.capacity));
        EXPECT_EQ(rf.Write(full.data(), c.capacity), c.capacity);
        EXPECT_EQ(SizeOf(path), 0);  // a full buffer is not flushed yet
        // One byte more than fits: the full buffer goes to disk first, then "!" is stored as the
        // only waiting byte, which is why the offset becomes 1 and not capacity + 1.
        EXPECT_EQ(rf.Write("!", 1), 1);
        EXPECT_EQ(SizeOf(path), c.capacity);
        EXPECT_EQ(rf.GetCurrOffset(), 1);
        EXPECT_EQ(rf.Close('R'), 0);
        EXPECT_EQ(Load(path), full + "!");
    }
}

TEST_F(RamFileTest, OpenRFReplacesAReadOnlyFileOrAppendsToTheOldContent) {
    const std::string path = Path("keep.txt");
    Save(path, "old;");
    // Without write permission an ordinary user cannot simply open the old file for writing, so
    // OpenRF has to get rid of it first.
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    CRamFile rf;
    CTxt msg;
    ASSERT_EQ(rf.OpenRF(path.c_str(), msg, 0, 0), 0);
    EXPECT_EQ(SizeOf(path), 0);  // deleted and started afresh
    rf.Format("first;");
    EXPECT_EQ(rf.Close('R'), 0);
    // With 1 as the last argument the existing "first;" stays and new text goes behind it. The
    // same object can be opened again after Close('R').
    ASSERT_EQ(rf.OpenRF(path.c_str(), msg, 0, 1), 0);
    rf.Format("%s=%d;", "second", 2);
    EXPECT_EQ(rf.Close('R'), 0);
    EXPECT_EQ(Load(path), "first;second=2;");
    EXPECT_STREQ(rf.GetRamFilename(), path.c_str());
}

TEST_F(RamFileTest, OpenRFOfAnUnopenablePathSaysWhy) {
    const std::string path = Path("no/such/folder.txt");
    CRamFile rf;
    CTxt msg;
    EXPECT_EQ(rf.OpenRF(path.c_str(), msg, 0, 1), -1);
    // rfind with position 0 matches only at the very start, so this checks the prefix. The text
    // after the bracket is left open because the reason differs between systems.
    EXPECT_EQ(std::string(msg).rfind("Cannot open " + path + " (", 0), 0u) << static_cast<const char*>(msg);
    EXPECT_EQ(rf.IsOpen(), 0);
    EXPECT_EQ(rf.Write("x", 1), CRamFile::kNotOpenForWriting);
}

TEST_F(RamFileTest, AWriteThatWouldPassTheCapacityFlushesFirst) {
    const std::string path = Path("two.bin");
    CRamFile rf;
    CTxt msg;
    ASSERT_EQ(rf.OpenRF(path.c_str(), msg, 1000000, 0), 0);
    // Together 1200000 bytes, more than the capacity of 1000000. Different first letters make the
    // two blocks distinguishable in the buffer and in the file.
    const std::string a = Pattern(600000, 'a'), b = Pattern(600000, 'B');
    EXPECT_EQ(rf.Write(a.data(), 600000), 600000);
    EXPECT_EQ(rf.Write(b.data(), 600000), 600000);
    // Only the first block is on disk: the second is not split to use up the 400000 bytes that
    // were still free, but goes whole to the start of the emptied buffer.
    EXPECT_EQ(SizeOf(path), 600000);
    EXPECT_EQ(rf.GetCurrOffset(), 600000);
    EXPECT_EQ(memcmp(rf.GetRamPtr(), b.data(), 600000), 0);
    EXPECT_EQ(rf.Close('R'), 0);
    EXPECT_EQ(Load(path), a + b);
}

TEST_F(RamFileTest, NotOpenForWritingRefusesAndClosingTwiceIsHarmless) {
    CRamFile rf;
    EXPECT_EQ(rf.IsOpen(), 0);
    EXPECT_EQ(rf.Write("x", 1), CRamFile::kNotOpenForWriting);
    EXPECT_EQ(rf.Format("%d", 1), CRamFile::kNotOpenForWriting);
    // With nothing open there is nothing to flush, which counts as success, while Write and Format
    // report an error.
    EXPECT_EQ(rf.Flush(1), 0);
    EXPECT_EQ(rf.Close('R'), 0);
    EXPECT_EQ(rf.Close('R'), 0);
    // Setting a name opens nothing: the object still reports itself closed.
    rf.SetFilename("x.txt");
    EXPECT_STREQ(rf.GetRamFilename(), "x.txt");
    EXPECT_EQ(rf.IsOpen(), 0);
}

TEST_F(RamFileTest, CloseWithoutReleaseKeepsWritingToTheSameFile) {
    const std::string path = Path("again.txt");
    CRamFile rf;
    CTxt msg;
    ASSERT_EQ(rf.OpenRF(path.c_str(), msg, 0, 0), 0);
    rf.Format("one\n");
    // 'C' writes the waiting bytes but leaves the object open for more, whereas 'R' also ends
    // write mode.
    EXPECT_EQ(rf.Close('C'), 0);
    EXPECT_EQ(rf.IsOpen(), 1);
    EXPECT_EQ(Load(path), "one\n");
    rf.Format("two\n");
    EXPECT_EQ(rf.Flush(1), 0);
    rf.Format("three\n");
    EXPECT_EQ(Load(path), "one\ntwo\n");  // nothing reaches the file between flushes
    rf.Close('R');
    EXPECT_EQ(rf.IsOpen(), 0);
    EXPECT_EQ(Load(path), "one\ntwo\nthree\n");
}

TEST_F(RamFileTest, FormatCutsATextAtItsLimit) {
    const std::string path = Path("long.txt");
    CRamFile rf;
    CTxt msg;
    ASSERT_EQ(rf.OpenRF(path.c_str(), msg, 0, 0), 0);
    const std::string big = Pattern(150000);
    // The result is the number of bytes stored, not the 150000 the full text would need, as
    // snprintf would return.
    EXPECT_EQ(rf.Format("%s", big.c_str()), CRamFile::kFormatMax);
    // An empty text stores nothing, and 0 is a regular result here.
    EXPECT_EQ(rf.Format("%s", ""), 0);
    rf.Close('R');
    EXPECT_EQ(Load(path), big.substr(0, CRamFile::kFormatMax));
}

// A flush whose file cannot be opened keeps every byte and says so; the next flush that can open the
// file writes them, in order, once.
TEST_F(RamFileTest, AFailedFlushKeepsTheBytesForTheNextOne) {
    // A separate subfolder, so that removing it makes the file impossible to open while the rest
    // of the test folder stays.
    const fs::path sub = m_dir.Path() / "run";
    fs::create_directories(sub);
    const std::string path = (sub / "events.txt").string();
    CRamFile rf;
    CTxt msg;
    ASSERT_EQ(rf.OpenRF(path.c_str(), msg, 1000000, 0), 0);
    rf.Format("line 1\n");
    ASSERT_EQ(rf.Flush(1), 0);  // closes the stream opened by OpenRF
    rf.Format("line 2\n");
    // This needs the stream closed: an open one would block the removal on Windows, and elsewhere
    // would go on accepting bytes for a deleted file.
    fs::remove_all(sub);

    EXPECT_EQ(rf.Flush(1), CRamFile::kFlushCannotOpen);
    EXPECT_EQ(rf.GetCurrOffset(), 7);
    // A write that needs a flush cannot take its bytes, and never passes the buffer.
    const std::string block = Pattern(999995);
    // 7 + 999995 = 1000002 is over the capacity of 1000000, so the write depends on a flush that
    // fails. It is refused as a whole and the offset does not move.
    EXPECT_EQ(rf.Write(block.data(), static_cast<int>(block.size())), CRamFile::kBufferFull);
    EXPECT_EQ(rf.GetCurrOffset(), 7);
    EXPECT_EQ(rf.Close('R'), CRamFile::kFlushCannotOpen);
    EXPECT_EQ(rf.IsOpen(), 1);  // the data is still there

    fs::create_directories(sub);
    // 7 + 7 bytes fit in the buffer, so this write succeeds without touching the file. Close then
    // opens the file again and writes both lines.
    EXPECT_EQ(rf.Write("line 3\n", 7), 7);
    EXPECT_EQ(rf.Close('R'), 0);
    EXPECT_EQ(rf.IsOpen(), 0);
    EXPECT_EQ(Load(path), "line 2\nline 3\n");
}

// An object reused for another file (OpenRF or ReadRF over one still open for writing): the bytes
// written so far reach their own file first; when they cannot, the reuse is refused and they stay.
TEST_F(RamFileTest, ReuseWritesTheWaitingBytesToTheirFileFirst) {
    const std::string first = Path("first.txt"), second = Path("second.txt"), in = Path("in.txt");
    Save(in, "0123456789");
    CRamFile rf;
    CTxt msg;
    ASSERT_EQ(rf.OpenRF(first.c_str(), msg, 0, 0), 0);
    rf.Format("run 1\n");
    // No Close before this: OpenRF itself has to write "run 1\n" to the first file before it takes
    // the new name.
    ASSERT_EQ(rf.OpenRF(second.c_str(), msg, 0, 0), 0);
    EXPECT_EQ(Load(first), "run 1\n");
    rf.Format("run 2\n");
    ASSERT_EQ(rf.ReadRF(in.c_str(), msg, 0), 10);
    EXPECT_EQ(Load(second), "run 2\n");

    const fs::path sub = m_dir.Path() / "gone";
    fs::create_directories(sub);
    const std::string lost = (sub / "events.txt").string();
    ASSERT_EQ(rf.OpenRF(lost.c_str(), msg, 0, 0), 0);
    ASSERT_EQ(rf.Flush(1), 0);  // closes the stream opened by OpenRF
    rf.Format("run 3\n");
    fs::remove_all(sub);
    // The waiting bytes cannot reach their folder, so the object refuses to be opened for another
    // file. Going ahead would lose them or put them in the wrong file.
    EXPECT_EQ(rf.OpenRF(second.c_str(), msg, 0, 1), -1);
    EXPECT_NE(std::string(msg).find("events.txt not yet written"), std::string::npos) << static_cast<const char*>(msg);
    EXPECT_EQ(rf.ReadRF(in.c_str(), msg, 0), -1);
    // Both refusals left the 6 bytes of "run 3\n" in place, together with the name of the file
    // they belong to, so the Close below can still deliver them.
    EXPECT_EQ(rf.GetCurrOffset(), 6);
    fs::create_directories(sub);
    EXPECT_EQ(rf.Close('R'), 0);
    EXPECT_EQ(Load(lost), "run 3\n");
    // The refused opening in append mode added nothing to this file.
    EXPECT_EQ(Load(second), "run 2\n");
}

// The buffer is reused from opening to opening: past the bytes written since, it reads as zeros,
// whatever an earlier run, flush or read window left in it.
TEST_F(RamFileTest, AReusedBufferHoldsZerosPastTheNewBytes) {
    const std::string out = Path("out.txt"), in = Path("in.txt");
    Save(in, Pattern(1000000));  // a window as large as the write buffer: the buffer is kept
    CRamFile rf;
    CTxt msg;
    ASSERT_EQ(rf.OpenRF(out.c_str(), msg, 1000000, 0), 0);
    const std::string block = Pattern(5000);
    rf.Write(block.data(), 5000);
    // Reopening flushes the 5000 bytes first. They must also be cleared from memory, since "ab"
    // overwrites only the first two.
    ASSERT_EQ(rf.OpenRF(out.c_str(), msg, 1000000, 1), 0);
    rf.Write("ab", 2);
    // 2 new bytes and 5998 zeros make 6000, which reaches past the 5000 bytes of the earlier
    // block.
    EXPECT_EQ(std::string(rf.GetRamPtr(), 6000), std::string("ab").append(5998, '\0'));
    ASSERT_EQ(rf.Flush(1), 0);
    EXPECT_EQ(std::string(rf.GetRamPtr(), 6000), std::string(6000, '\0'));
    // Fills the whole buffer with file content, the hardest case for the zeros expected after the
    // next OpenRF.
    ASSERT_EQ(rf.ReadRF(in.c_str(), msg, 1000000), 1000000);
    // The requested 1000 is raised to 1000000, so looking at 3000 bytes below stays inside the
    // buffer.
    ASSERT_EQ(rf.OpenRF(out.c_str(), msg, 1000, 1), 0);
    rf.Write("c", 1);
    EXPECT_EQ(std::string(rf.GetRamPtr(), 3000), std::string("c").append(2999, '\0'));
    EXPECT_EQ(rf.Close('R'), 0);
    EXPECT_EQ(Load(out), block + "abc");
}

// --- Append

TEST_F(RamFileTest, AppendCopiesAWholeFileAndReportsEveryFailure) {
    const std::string path = Path("out.txt");
    const std::string small = Path("small.txt"), empty = Path("empty.txt"), big = Path("big.bin");
    Save(small, "abc\n");
    Save(empty, "");
    const std::string bigText = Pattern(2500000);  // more than twice the write buffer
    Save(big, bigText);

    CRamFile rf;
    // Without OpenRF there is nowhere to copy to, and this has its own result, apart from a
    // missing source.
    EXPECT_EQ(rf.Append(small.c_str()), CRamFile::kAppendNotWritten);
    CTxt msg;
    ASSERT_EQ(rf.OpenRF(path.c_str(), msg, 1000000, 0), 0);
    rf.Format("head\n");
    EXPECT_EQ(rf.Append(small.c_str()), 4);
    // An empty source is a success with 0 bytes, unlike the missing one that follows.
    EXPECT_EQ(rf.Append(empty.c_str()), 0);
    EXPECT_EQ(rf.Append(Path("missing.txt").c_str()), CRamFile::kAppendMissing);
    // The source is larger than the buffer and 9 bytes are already waiting. The final comparison
    // proves that those come out ahead of it and that nothing is lost between its parts.
    EXPECT_EQ(rf.Append(big.c_str()), 2500000);
    rf.Format("tail\n");
    EXPECT_EQ(rf.Close('R'), 0);
    EXPECT_EQ(Load(path), "head\nabc\n" + bigText + "tail\n");
}

TEST_F(RamFileTest, AppendOfAFileThatCannotBeReadFails) {
    const std::string path = Path("out.txt");
    CRamFile rf;
    CTxt msg;
    ASSERT_EQ(rf.OpenRF(path.c_str(), msg, 0, 0), 0);
#ifdef _WIN32
    // Another handle that shares nothing: the file exists but cannot be opened.
    const std::string locked = Path("locked.txt");
    Save(locked, "secret");
    FILE* holder = _fsopen(locked.c_str(), "rb", _SH_DENYRW);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(rf.Append(locked.c_str()), CRamFile::kAppendCannotRead);
    fclose(holder);
#else
    // A folder has a size but no bytes to read.
    const std::string folder = Path("folder");
    fs::create_directories(folder);
    // A size of 0 would pass for an empty file and give 0, so the read failure can only be reached
    // with a size above it.
    ASSERT_GT(SizeOf(folder), 0);
    EXPECT_EQ(rf.Append(folder.c_str()), CRamFile::kAppendCannotRead);
#endif
    // A failed append leaves nothing half-copied in the buffer.
    EXPECT_EQ(rf.GetCurrOffset(), 0);
    EXPECT_EQ(rf.Close('R'), 0);
    EXPECT_EQ(Load(path), "");
}

TEST_F(RamFileTest, SetAppendSizeOnlyGrows) {
    CRamFile rf;
    EXPECT_EQ(rf.SetAppendSize(100), 100);
    // The result is the size in force, not the one asked for: 50 after 100 still gives 100. Only
    // Reset lets a smaller value take effect.
    EXPECT_EQ(rf.SetAppendSize(50), 100);
    EXPECT_EQ(rf.SetAppendSize(4096), 4096);
    rf.Reset();
    EXPECT_EQ(rf.SetAppendSize(10), 10);
}

// --- read mode

TEST_F(RamFileTest, ReadRFOfAnEmptyOrMissingFileSaysSo) {
    const std::string empty = Path("empty.txt"), missing = Path("missing.txt");
    Save(empty, "");
    CRamFile rf;
    CTxt msg;
    EXPECT_EQ(rf.ReadRF(empty.c_str(), msg, 0), -1);
    // The size in the message tells the two cases apart: 0 for an empty file, -1 for a missing
    // one.
    EXPECT_EQ(std::string(msg), "File empty or missing " + empty + " (Size=0)");
    EXPECT_EQ(rf.ReadRF(missing.c_str(), msg, 0), -1);
    EXPECT_EQ(std::string(msg), "File empty or missing " + missing + " (Size=-1)");
    char c;
    EXPECT_EQ(rf.Read(&c, 1, 0), -1);  // nothing read yet
}

TEST_F(RamFileTest, ReadServesTheWindowFromMemoryAndMovesItOutside) {
    const std::string path = Path("data.bin");
    const std::string text = Pattern(100);
    Save(path, text);
    CRamFile rf;
    CTxt msg;
    EXPECT_EQ(rf.ReadRF(path.c_str(), msg, 0), 100);  // never more than the file
    rf.Reset();
    // The window now covers offsets 0 to 15 of a file of 100 bytes.
    ASSERT_EQ(rf.ReadRF(path.c_str(), msg, 16), 16);
    EXPECT_EQ(rf.GetNumBySizeAll(), 100);
    EXPECT_EQ(rf.IsOpen(), 1);
    EXPECT_EQ(rf.Write("x", 1), CRamFile::kNotOpenForWriting);

    fs::rename(path, Path("moved.bin"));  // inside the window no file is needed
    char got[17] = {};
    // Bytes 6 to 15 end exactly at the edge of the window, so memory alone serves them.
    EXPECT_EQ(rf.Read(got, 10, 6), 10);
    EXPECT_EQ(std::string(got, 10), text.substr(6, 10));
    // One byte further, 7 + 10 = 17 passes the 16 bytes held, so the file is needed.
    EXPECT_EQ(rf.Read(got, 10, 7), -3);  // outside the window, and the file is gone
    fs::rename(Path("moved.bin"), path);

    EXPECT_EQ(rf.Read(got, 16, 40), 16);
    EXPECT_EQ(std::string(got, 16), text.substr(40, 16));
    EXPECT_EQ(rf.Read(got, 4, 50), 4);  // inside the new window
    EXPECT_EQ(std::string(got, 4), text.substr(50, 4));
    // Filled with a visible character, so the zeros checked below must have been written by Read.
    memset(got, '#', sizeof got);
    // Only 4 of the 8 bytes exist in the 100-byte file, yet the full 8 are reported as read.
    EXPECT_EQ(rf.Read(got, 8, 96), 8);  // beyond the end of the file: zeros
    EXPECT_EQ(std::string(got, 8), text.substr(96, 4) + std::string(4, '\0'));
    EXPECT_EQ(rf.Read(got, 17, 0), -5);  // longer than the window
    // Only the successful reads count, 38 bytes in all: the ones that returned -3 and -5 do not
    // move the offset.
    EXPECT_EQ(rf.GetCurrOffset(), 10 + 16 + 4 + 8);
    EXPECT_EQ(rf.IncrOffset(2), 40);
    EXPECT_EQ(rf.GetCurrOffset(), 40);
}

TEST_F(RamFileTest, AFailedSeekKeepsTheOldWindow) {
    const std::string path = Path("data.bin");
    const std::string text = Pattern(64);
    Save(path, text);
    CRamFile rf;
    CTxt msg;
    ASSERT_EQ(rf.ReadRF(path.c_str(), msg, 32), 32);
    char got[8];
    // A negative position makes the seek fail. The 32 bytes already loaded must stay usable, so
    // the next read is still served from them.
    EXPECT_EQ(rf.Read(got, 8, -100), -4);
    EXPECT_EQ(rf.Read(got, 8, 4), 8);
    EXPECT_EQ(std::string(got, 8), text.substr(4, 8));
}

TEST_F(RamFileTest, SmallFilesAndTheWindowEdges) {
    const std::string ten = Path("ten.txt"), one = Path("one.txt");
    Save(ten, "0123456789");
    Save(one, "X");
    CRamFile rf;
    CTxt msg;
    EXPECT_EQ(rf.ReadRF(ten.c_str(), msg, 0), 10);
    char got[10];
    EXPECT_EQ(rf.Read(got, 10, 0), 10);
    EXPECT_EQ(std::string(got, 10), "0123456789");
    EXPECT_EQ(rf.ReadRF(one.c_str(), msg, 0), 1);
    EXPECT_EQ(rf.Read(got, 1, 0), -2);  // a window that ends at offset 0
}

// Going from write mode to read mode replaces the write buffer by the smaller window: later writes
// must not use the old, larger capacity.
TEST_F(RamFileTest, ReadRFEndsWriteMode) {
    const std::string out = Path("out.txt"), in = Path("in.txt");
    Save(in, "0123456789");
    CRamFile rf;
    CTxt msg;
    ASSERT_EQ(rf.OpenRF(out.c_str(), msg, 0, 0), 0);
    ASSERT_EQ(rf.ReadRF(in.c_str(), msg, 0), 10);
    const std::string block = Pattern(1000);
    // These 1000 bytes would fit the former capacity of 20000000 but not the 10-byte window that
    // has taken its place.
    EXPECT_EQ(rf.Write(block.data(), 1000), CRamFile::kNotOpenForWriting);
    EXPECT_EQ(rf.Format("%s", block.c_str()), CRamFile::kNotOpenForWriting);
    EXPECT_EQ(rf.Append(in.c_str()), CRamFile::kAppendNotWritten);
}

// Offsets past 4 GB on a sparse file: reading at them, and appending behind them.
TEST_F(RamFileTest, OffsetsAboveFourGigabytes) {
    const std::string path = Path("huge.bin");
    // The first offset is 4294967303, whose low 32 bits are just 7; the second needs more than 32
    // bits too.
    const int64_t above4g = (int64_t{1} << 32) + 7, at5g = 5000000000;
    {
        FILE* f = fopen(path.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        // Seeking past the end and writing there leaves a gap that reads as zeros, so no gigabytes
        // have to be written by the test.
        ASSERT_EQ(KlxFseek64(f, above4g, SEEK_SET), 0);
        fputs("past4G", f);
        ASSERT_EQ(KlxFseek64(f, at5g, SEEK_SET), 0);
        fputs("at5G", f);
        EXPECT_EQ(KlxFtell64(f), at5g + 4);
        fclose(f);
    }
    CRamFile rf;
    CTxt msg;
    ASSERT_EQ(rf.ReadRF(path.c_str(), msg, 4096), 4096);
    EXPECT_EQ(rf.GetNumBySizeAll(), at5g + 4);
    char got[8] = {};
    // The window starts with the first 4096 bytes, so this read has to seek with the full 64-bit
    // offset.
    EXPECT_EQ(rf.Read(got, 6, above4g), 6);
    EXPECT_EQ(std::string(got, 6), "past4G");
    EXPECT_EQ(rf.Read(got, 4, at5g), 4);
    EXPECT_EQ(std::string(got, 4), "at5G");
    EXPECT_EQ(rf.Read(got, 6, above4g), 6);  // and back, 32-bit truncation would land at offset 7
    EXPECT_EQ(std::string(got, 6), "past4G");
    rf.Close('R');

    ASSERT_EQ(rf.OpenRF(path.c_str(), msg, 0, 1), 0);
    rf.Format("end");
    EXPECT_EQ(rf.Close('R'), 0);
    // The file ended at 5000000004, and the 3 bytes of "end" bring it to 5000000007.
    EXPECT_EQ(SizeOf(path), at5g + 7);
    ASSERT_EQ(rf.ReadRF(path.c_str(), msg, 64), 64);
    EXPECT_EQ(rf.Read(got, 7, at5g), 7);
    EXPECT_EQ(std::string(got, 7), "at5Gend");
}

// --- threads

namespace {

// A line that proves itself: thread, sequence, a payload of varying length and a checksum over them.
std::string StressPayload(int thread, int seq) {
    // Lengths run from 0 to 96. Thread 1 with sequence 2 gives 14 + 13 = 27 letters starting at
    // 'd'; thread 0 with sequence 0 gives an empty payload.
    const int len = (seq * 7 + thread * 13) % 97;
    std::string p(static_cast<size_t>(len), ' ');
    for (int k = 0; k < len; ++k)
        p[static_cast<size_t>(k)] = static_cast<char>('a' + (thread + seq + k) % 26);
    return p;
}

// Thread and sequence go into the starting value, so equal payloads from different lines still
// start from different values. Unsigned arithmetic wraps by definition, and the cast keeps the
// result independent of whether char is signed.
uint32_t StressSum(int thread, int seq, const std::string& payload) {
    uint32_t h = 2166136261u ^ static_cast<uint32_t>(thread * 1000003 + seq);
    for (char c : payload) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

}  // namespace

TEST_F(RamFileTest, ThreadsFormattingIntoOneFileLeaveEveryLineIntact) {
    constexpr int kThreads = 8, kLines = 20000;
    const std::string path = Path("stress.txt");
    CRamFile rf;
    CTxt msg;
    // The lines average about 68 bytes, nearly 11 million in all, so the buffer fills and flushes
    // roughly ten times while the threads run.
    ASSERT_EQ(rf.OpenRF(path.c_str(), msg, 1000000, 0), 0);  // small, so that flushes happen under load
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop changes it. The references stay valid because
        // every thread is joined before rf and failures go out of scope.
        threads.emplace_back([&rf, &failures, t] {
            for (int i = 0; i < kLines; ++i) {
                const std::string p = StressPayload(t, i);
                const uint32_t sum = StressSum(t, i, p);
                int r;
                if (i % 5 == 0) {  // raw writes mixed in
                    // The longest line has 116 characters with its line end, so snprintf never
                    // cuts it and n is its true length.
                    char line[160];
                    const int n =
                        snprintf(line, sizeof line, "%02d %06d %s %08" PRIx32 "\n", t, i, p.c_str(), sum);
                    r = rf.Write(line, n);
                } else {
                    r = rf.Format("%02d %06d %s %08" PRIx32 "\n", t, i, p.c_str(), sum);
                }
                // The workers only count failures; the test thread asserts once they have all been
                // joined.
                if (r <= 0) failures.fetch_add(1);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    ASSERT_EQ(rf.Close('R'), 0);

    const std::string text = Load(path);
    // Next sequence number expected from each thread. Lines of different threads may mix in any
    // order, but one thread's lines must keep theirs, because its calls follow one another.
    std::vector<int> next(kThreads, 0);
    int lines = 0, bad = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t end = text.find('\n', pos);
        ASSERT_NE(end, std::string::npos) << "unterminated last line";
        const std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lines;
        int t = -1, i = -1;
        const bool parsed = sscanf(line.c_str(), "%2d %6d", &t, &i) == 2;
        // A lost, doubled or misplaced line breaks the sequence. The expected number then stays
        // put, so later lines of that thread count as bad too.
        if (!parsed || t < 0 || t >= kThreads || i != next[static_cast<size_t>(t)]) {
            ++bad;
            continue;
        }
        const std::string expect = StressPayload(t, i);
        char rebuilt[160];
        // Rebuilt from the two numbers alone and without the line end, which the search above
        // removed. A line mixed with another thread's bytes cannot match it.
        snprintf(rebuilt, sizeof rebuilt, "%02d %06d %s %08" PRIx32, t, i, expect.c_str(),
                 StressSum(t, i, expect));
        if (line != rebuilt) ++bad;
        ++next[static_cast<size_t>(t)];
    }
    EXPECT_EQ(bad, 0);
    EXPECT_EQ(lines, kThreads * kLines);
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(next[static_cast<size_t>(t)], kLines) << "thread " << t;
}

TEST_F(RamFileTest, ThreadsReadingOneFileGetTheirOwnBytes) {
    constexpr int kThreads = 6, kReads = 3000, kSize = 1 << 20;
    const std::string path = Path("pattern.bin");
    std::string text(kSize, '\0');
    for (int k = 0; k < kSize; ++k) text[static_cast<size_t>(k)] = static_cast<char>((k * 131) >> 3);
    Save(path, text);
    CRamFile rf;
    CTxt msg;
    // A window of 4096 bytes in a file of 1048576, so the threads keep moving the one they share.
    ASSERT_EQ(rf.ReadRF(path.c_str(), msg, 4096), 4096);
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            char got[64];
            for (int r = 0; r < kReads; ++r) {
                // The remainder leaves room for 64 bytes before the end of the file. Steps of
                // 104729 are far longer than the window: thread 0 reads at 0, 104729, 209458 and
                // so on.
                const int64_t offset = (int64_t{t} * 7919 + int64_t{r} * 104729) % (kSize - 64);
                // If another thread moved the window between positioning and copying, the bytes
                // would differ from those at this offset.
                if (rf.Read(got, 64, offset) != 64 || memcmp(got, text.data() + offset, 64) != 0)
                    bad.fetch_add(1);
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
    // 6 * 3000 * 64 = 1152000: the shared offset must not lose an update when reads overlap.
    EXPECT_EQ(rf.GetCurrOffset(), int64_t{kThreads} * kReads * 64);
}
