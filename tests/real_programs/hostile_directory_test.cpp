// Both real programs, on a real terminal (tmux), in directories that someone else filled: huge
// numbers of files, a huge sparse file, binary contents, names that DOS would not have, FIFOs,
// sockets, directories, unreadable files, and links that dangle, loop or point out of the
// directory, some named like the programs' output files. Every run must come up, end, leave the
// terminal as it found it, write nothing outside its working directory, and write its output
// files as regular files in it.

#include <ctype.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo_screens.h"
#include "exit_status.h"
#include "hostile_fixture.h"

namespace {

using hostile::fixture_tree;
using hostile::run_result;
using tmux_test::pane_screen;

const char midi_caption[] = "Midi Drivers Available";
const char sound_caption[] = "Sound Drivers Available";
const char midi_choice_batch[] = "VELTRO 64>NUL\r\nPART3\r\n";
const char cancel_batch[] = "CLS\r\n";

std::string sound_choice_batch(const std::string& name) {
  return name + ">NUL\r\nPART2\r\n";
}

std::string numbered(const char* format, int number) {
  char name[32];
  snprintf(name, sizeof name, format, number);
  return name;
}

// The codes of consecutive cells somewhere on the screen, compared as code page 437 bytes.
bool shows_codes(const pane_screen& screen, const std::string& bytes) {
  for (int row = 1; row <= screen.rows; ++row)
    for (int column = 1; column + static_cast<int>(bytes.size()) - 1 <= screen.columns; ++column) {
      size_t i = 0;
      while (i < bytes.size() && screen.at(column + static_cast<int>(i), row).character ==
                                     static_cast<unsigned char>(bytes[i]))
        ++i;
      if (i == bytes.size()) return true;
    }
  return false;
}

class HostileDirectory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tmux_test::tmux_available()) GTEST_SKIP() << "tmux is not installed";
  }

  // Runs a program with keys sent once its list shows, and checks what every run must do.
  run_result run(const char* program, const char* caption, const std::vector<std::string>& keys,
                 int status = 0) {
    const std::string before = tree.listing_outside_work();
    const run_result result =
        hostile::run(hostile::quoted(program), tree.work(), caption,
                     [&](tmux_test::tmux_session& terminal) { terminal.send_keys(keys); });
    EXPECT_TRUE(result.listed) << program << " showed no list:\n" << result.list_screen.dump();
    EXPECT_TRUE(result.ended) << program << " did not end";
    EXPECT_EQ(result.status, status) << program << "\n" << result.last_screen.text();
    EXPECT_EQ(result.terminal_state, hostile::plain_terminal_state()) << program;
    EXPECT_TRUE(result.text_after_is_plain) << program << " left colours behind";
    EXPECT_EQ(tree.listing_outside_work(), before) << program << " wrote outside its directory";
    EXPECT_TRUE(result.list_screen.contains("VELTRO/KARNEF Demo Disk")) << program;
    return result;
  }
  run_result run_midi(const std::vector<std::string>& keys, int status = 0) {
    return run(MIDI_SELECT_PROGRAM, midi_caption, keys, status);
  }
  run_result run_sound(const std::vector<std::string>& keys, int status = 0) {
    return run(SOUND_SELECT_PROGRAM, sound_caption, keys, status);
  }

  // The output file is a regular file in the working directory with exactly these bytes.
  void expect_output(const std::string& name, const std::string& bytes) {
    EXPECT_TRUE(tree.is_regular_file(name)) << name << " is not a regular file";
    EXPECT_EQ(tree.read(name), bytes) << name;
  }

  fixture_tree tree;
};

// In upper case and in lower case, as a copy from a DOS disk may leave the names: the same lists
// and the same batch lines, which name each file as the search delivers it.
TEST_F(HostileDirectory, TenThousandProgramsWithoutTheSignatureAndOneHundredFiftyOfEachDriver) {
  for (const bool lower_case : {false, true}) {
    const auto name = [&](const char* format, int number) {
      std::string text = numbered(format, number);
      if (lower_case)
        for (char& c : text)
          c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      return text;
    };
    for (int i = 0; i < 10000; ++i)
      tree.write(name("N%05d.COM", i), "MZ not a driver of the kit");
    tree.write(name("ALPHA.COM", 0), hostile::sound_driver("Alpha Sound"));
    for (int i = 0; i < 150; ++i)
      tree.write(name("S%03d.COM", i), hostile::sound_driver(numbered("Sound %03d", 149 - i)));
    tree.write(name("ZETA.COM", 0), hostile::sound_driver("Zeta Sound"));
    for (int i = 0; i < 150; ++i)
      tree.write(name("M%03d.ADD", i), numbered("Driver %03d\r\n", 149 - i));

    // Both lists hold the first 100 drivers that the search delivers: ALPHA.COM and S000 to S098
    // (Sound 149 down to Sound 051); M000 to M099 (Driver 149 down to Driver 050).
    const run_result sound = run_sound({"Enter"});
    const pane_screen& sounds = sound.list_screen;
    EXPECT_TRUE(sounds.contains("Alpha Sound") && sounds.contains("Sound 051")) << sounds.text();
    EXPECT_FALSE(sounds.contains("Sound 050") || sounds.contains("Zeta")) << sounds.text();
    expect_output("SOUNDSEL.BAT", sound_choice_batch("ALPHA.COM"));

    const run_result midi = run_midi({"Enter"}, exit_copy_failed);
    EXPECT_TRUE(midi.list_screen.contains("Driver 050")) << midi.list_screen.text();
    EXPECT_FALSE(midi.list_screen.contains("Driver 049")) << midi.list_screen.text();
    expect_output("MIDISEL.BAT", midi_choice_batch);
    EXPECT_FALSE(tree.exists("VELTRO.ADV")) << "M099.ADV does not exist: nothing to copy";
    std::filesystem::remove_all(tree.work());
    std::filesystem::create_directory(tree.work());
  }
}

// Under a data limit of 1 MiB, which the programs start in but which the listing of 20,000
// drivers of each kind does not fit in: each says so at the top left of a plain white-on-black
// screen and ends with status 1, writing nothing, instead of showing an empty list.
TEST_F(HostileDirectory, RunningOutOfMemoryWhileListingIsSaidAndEndsWithStatus1) {
  if (PROGRAMS_SANITIZED) GTEST_SKIP() << "the programs are built with sanitizers";
  for (int i = 0; i < 20000; ++i) {
    tree.write(numbered("S%05d.COM", i), hostile::sound_driver(numbered("Sound %05d", i)));
    tree.write(numbered("M%05d.ADD", i), numbered("Driver %05d\r\n", i));
  }
  const struct {
    const char* program;
    const char* batch;
    std::string message;
  } cases[] = {{MIDI_SELECT_PROGRAM, "MIDISEL.BAT", "Not Enough Memory for MidiList!"},
               {SOUND_SELECT_PROGRAM, "SOUNDSEL.BAT", "Not Enough Memory for SoundList!"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const run_result result = hostile::run("prlimit --data=1048576 " + hostile::quoted(c.program),
                                           tree.work(), c.message, [](tmux_test::tmux_session&) {});
    ASSERT_TRUE(result.listed) << result.list_screen.dump();
    ASSERT_TRUE(result.ended);
    EXPECT_EQ(result.status, exit_out_of_memory);
    for (int column = 1; column <= 80; ++column) {
      const tmux_test::pane_cell& cell = result.list_screen.at(column, 1);
      const char expected = column <= int(c.message.size()) ? c.message[column - 1] : ' ';
      EXPECT_EQ(cell.character, static_cast<unsigned char>(expected)) << "column " << column;
      EXPECT_EQ(cell.attribute, screen_test::plain_attribute) << "column " << column;
    }
    EXPECT_EQ(result.terminal_state, hostile::plain_terminal_state());
    EXPECT_FALSE(tree.exists(c.batch));
    EXPECT_FALSE(tree.exists("VELTRO.ADV"));
  }
}

TEST_F(HostileDirectory, HugeSparseFilesAreReadOnlyAsFarAsTheirHeaders) {
  constexpr off_t one_gibibyte = off_t{1} << 30;
  tree.sparse("HUGE.ADD", one_gibibyte);  // all zero bytes: an empty description
  tree.write("HUGE.ADV", "driver beside the huge description");
  tree.write("NAMED.ADD", "Named driver\r\n");
  tree.sparse("HUGE.COM", one_gibibyte);
  tree.write("BIG.COM", hostile::sound_driver("Sparse but signed"));
  tree.sparse("BIG.COM", one_gibibyte);

  run_sound({"Enter"});
  expect_output("SOUNDSEL.BAT", sound_choice_batch("BIG.COM"));

  run_midi({"Enter"});  // the empty description sorts first
  expect_output("VELTRO.ADV", "driver beside the huge description");
  expect_output("MIDISEL.BAT", midi_choice_batch);
}

TEST_F(HostileDirectory, BinaryContentsShowAsCodePageCharactersAndNeverReachTheTerminal) {
  // Escape sequences that would clear the screen, set the title, reset the terminal and ring.
  const std::string escapes =
      "\x1b[2J\x1b]0;taken\x07\x1b"
      "c";
  const std::string cp437 = "\x82\xb0\xdb\xc9\xcd\xff";
  const std::string utf8 = "Caf\xc3\xa9 \xe2\x94\x80";
  tree.write("ESCAPES.ADD", "1" + escapes + "\r\n");
  tree.write("CP437.ADD", "2" + cp437 + "\r\n");
  tree.write("UTF8.ADD", "3" + utf8 + "\n");
  tree.write("NULS.ADD", std::string("4 before\0after\n", 15));
  std::string every_byte;
  for (int byte = 1; byte < 256; ++byte)
    every_byte += static_cast<char>(byte);
  tree.write("BYTES.ADD", "5" + every_byte);
  tree.write("ESCAPES.COM", hostile::sound_driver("1" + escapes));
  tree.write("CP437.COM", hostile::sound_driver("2" + cp437));
  tree.write("UTF8.COM", hostile::sound_driver("3" + utf8));
  tree.write("NULS.COM", hostile::sound_driver(std::string("4 before\0after", 14)));
  tree.write("BYTES.COM", "\x01\x02\x03KARNEF\x00\x00\x00" + every_byte);

  for (const run_result& result : {run_midi({"Escape"}), run_sound({"Escape"})}) {
    const pane_screen& list = result.list_screen;
    // Every byte is a character cell but the console's own control codes (7 bell, 8 backspace,
    // 10 line feed, 13 carriage return), which act as they do on DOS: the bell rings.
    EXPECT_TRUE(shows_codes(list,
                            "1\x1b[2J\x1b]0;taken\x1b"
                            "c"))
        << list.dump();
    EXPECT_TRUE(shows_codes(list, "2" + cp437)) << list.dump();
    EXPECT_TRUE(shows_codes(list, "3" + utf8)) << list.dump();  // each byte a character
    EXPECT_TRUE(shows_codes(list, "4 before")) << list.dump();
    EXPECT_FALSE(list.contains("after")) << "a zero byte ends the description";
    EXPECT_TRUE(list.contains("Press ESC to cancel DEMO.")) << list.dump();
  }
  expect_output("MIDISEL.BAT", cancel_batch);
  expect_output("SOUNDSEL.BAT", cancel_batch);
}

TEST_F(HostileDirectory, NamesThatDosWouldNotHaveAreNotListed) {
  const std::string invalid[] = {
      "TOOLONGNAME", "A.B", "SP ACE", "", "\xc3\x84RGER", "caf\xc3\xa9", std::string(200, 'L')};
  for (const std::string& base : invalid) {
    tree.write(base + ".ADD", "BAD description\r\n");
    tree.write(base + ".COM", hostile::sound_driver("BAD driver"));
  }
  tree.write("X.ADDX", "BAD extension\r\n");
  // Names equal but for case: one delivery, the first in byte order ("DRV" < "Drv" < "drv").
  tree.write("DRV.ADD", "upper\r\n");
  tree.write("Drv.Add", "BAD mixed\r\n");
  tree.write("drv.add", "BAD lower\r\n");
  tree.write("DUP.COM", hostile::sound_driver("Dup upper"));
  tree.write("dup.com", hostile::sound_driver("BAD dup lower"));
  tree.write("lower.add", "Lowercase only\r\n");
  tree.write("lower.adv", "the lower-case driver");
  tree.write("snd.com", hostile::sound_driver("Lower-case name"));

  const run_result midi = run_midi({"Enter"});  // Lowercase only, upper: in that order
  EXPECT_TRUE(midi.list_screen.contains("Lowercase only") && midi.list_screen.contains("upper"))
      << midi.list_screen.text();
  EXPECT_FALSE(midi.list_screen.contains("BAD")) << midi.list_screen.text();
  expect_output("VELTRO.ADV", "the lower-case driver");
  expect_output("MIDISEL.BAT", midi_choice_batch);

  const run_result sound = run_sound({"Down", "Enter"});  // Dup upper, Lower-case name
  EXPECT_TRUE(sound.list_screen.contains("Dup upper")) << sound.list_screen.text();
  EXPECT_FALSE(sound.list_screen.contains("BAD")) << sound.list_screen.text();
  expect_output("SOUNDSEL.BAT", sound_choice_batch("SND.COM"));  // as the search delivers it
}

TEST_F(HostileDirectory, OnlyRegularFilesAreRead) {
  for (const char* extension : {".ADD", ".COM"}) {
    const std::string e = extension;
    tree.fifo("PIPE" + e);  // opening it would wait for a writer for ever
    tree.socket("SOCK" + e);
    tree.directory("DIR" + e);
    tree.link("GHOST" + e, "nowhere" + e);
    tree.link("LOOP" + e, "LOOP" + e);
    tree.link("TOPIPE" + e, "PIPE" + e);
    tree.link("DEVICE" + e, "/dev/zero");
  }
  // Links to regular files are read like the files; reading outside writes nothing there.
  tree.write("../outside/desc.txt", "Linked description\r\n");
  tree.link("LINKED.ADD", "../outside/desc.txt");
  tree.write("REAL.ADD", "Real driver\r\n");
  tree.write("REAL.COM", hostile::sound_driver("Real driver"));
  // Mode 000: the tests run as root, for whom it is readable like any file, and it is listed
  // then; for anyone else the open fails, and the scans pass over it (MIDI: empty description).
  tree.write("LOCKED.ADD", "Locked driver\r\n", 0);
  tree.write("LOCKED.COM", hostile::sound_driver("Locked driver"), 0);
  const bool locked_readable = access(tree.in_work("LOCKED.ADD").c_str(), R_OK) == 0;

  const run_result midi = run_midi({"Escape"});
  EXPECT_TRUE(midi.list_screen.contains("Real driver")) << midi.list_screen.text();
  EXPECT_TRUE(midi.list_screen.contains("Linked description")) << midi.list_screen.text();
  EXPECT_EQ(midi.list_screen.contains("Locked driver"), locked_readable);
  const run_result sound = run_sound({"Escape"});
  EXPECT_TRUE(sound.list_screen.contains("Real driver")) << sound.list_screen.text();
  EXPECT_EQ(sound.list_screen.contains("Locked driver"), locked_readable);
  expect_output("MIDISEL.BAT", cancel_batch);
  expect_output("SOUNDSEL.BAT", cancel_batch);
}

// The copy takes the chosen driver only as the directory search delivers it: a FIFO, a device
// or a directory under the driver's name is never opened, so nothing waits and nothing is copied.
TEST_F(HostileDirectory, ChosenDriversThatAreNotRegularFilesAreNotCopied) {
  tree.write("DEVICE.ADD", "Device driver\r\n");
  tree.link("DEVICE.ADV", "/dev/zero");
  tree.write("FOLDER.ADD", "Folder driver\r\n");
  tree.directory("FOLDER.ADV");
  tree.write("PIPE.ADD", "Pipe driver\r\n");
  tree.fifo("PIPE.ADV");
  tree.write("VELTRO.ADV", "installed before");

  for (const std::vector<std::string>& keys :
       {std::vector<std::string>{"Enter"}, {"Down", "Enter"}, {"Down", "Down", "Enter"}}) {
    tree.write("MIDISEL.BAT", "");
    run_midi(keys, exit_copy_failed);
    expect_output("VELTRO.ADV", "installed before");
    expect_output("MIDISEL.BAT", midi_choice_batch);
  }
}

// A link planted under an output name must not redirect the write: the link is replaced by a
// regular file, and the file it pointed to stays as it was (or absent).
TEST_F(HostileDirectory, OutputNamesThatAreLinksAreReplacedNotWrittenThrough) {
  tree.write("../outside/victim.txt", "precious");
  tree.link("MIDISEL.BAT", "../outside/victim.txt");
  tree.link("VELTRO.ADV", "../outside/planted.adv");  // dangling: would create it outside
  tree.link("SOUNDSEL.BAT", "SOUNDSEL.BAT");          // a loop
  tree.write("SYNTH.ADD", "Synth\r\n");
  tree.write("SYNTH.ADV", "the synth driver");
  tree.write("SYNTH.COM", hostile::sound_driver("Synth"));

  run_midi({"Enter"});
  expect_output("MIDISEL.BAT", midi_choice_batch);
  expect_output("VELTRO.ADV", "the synth driver");
  run_sound({"Enter"});
  expect_output("SOUNDSEL.BAT", sound_choice_batch("SYNTH.COM"));
  // The outside directory is compared entry by entry in run(); say it here once more.
  EXPECT_EQ(tree.read("../outside/victim.txt"), "precious");
}

TEST_F(HostileDirectory, OutputNamesThatAreLinksInAnotherCaseAreReplacedToo) {
  tree.write("../outside/victim.txt", "precious");
  tree.link("midisel.bat", "../outside/victim.txt");
  tree.link("soundsel.bat", "../outside/victim.txt");
  tree.write("SYNTH.ADD", "Synth\r\n");
  tree.write("SYNTH.COM", hostile::sound_driver("Synth"));

  run_midi({"Escape"});
  expect_output("midisel.bat", cancel_batch);  // the existing entry, whatever its case
  run_sound({"Escape"});
  expect_output("soundsel.bat", cancel_batch);
  EXPECT_EQ(tree.read("../outside/victim.txt"), "precious");
}

// An output name that is one of several hard links of a file, in the directory or outside it:
// the name gets a new file and the other names keep their bytes. A link of the chosen driver is
// that driver itself, so it is not copied onto itself.
TEST_F(HostileDirectory, OutputNamesWithOtherHardLinksAreReplacedNotWrittenThrough) {
  tree.write("../outside/victim.txt", "precious");
  tree.hard_link("MIDISEL.BAT", "../outside/victim.txt");
  tree.hard_link("soundsel.bat", "../outside/victim.txt");
  tree.write("SYNTH.ADD", "Synth\r\n");
  tree.write("SYNTH.ADV", "the synth driver");
  tree.write("TANDY.ADD", "Tandy 3-voice\r\n");
  tree.write("TANDY.ADV", "the tandy driver");
  tree.hard_link("VELTRO.ADV", "TANDY.ADV");
  tree.write("SYNTH.COM", hostile::sound_driver("Synth"));

  run_midi({"Enter"});  // Synth, the first in the list
  expect_output("MIDISEL.BAT", midi_choice_batch);
  expect_output("VELTRO.ADV", "the synth driver");
  EXPECT_EQ(tree.read("TANDY.ADV"), "the tandy driver");
  run_sound({"Enter"});
  expect_output("soundsel.bat", sound_choice_batch("SYNTH.COM"));
  EXPECT_EQ(tree.read("../outside/victim.txt"), "precious");

  ASSERT_EQ(unlink(tree.in_work("VELTRO.ADV").c_str()), 0);
  tree.hard_link("VELTRO.ADV", "SYNTH.ADV");
  run_midi({"Enter"});
  struct stat installed;
  ASSERT_EQ(stat(tree.in_work("SYNTH.ADV").c_str(), &installed), 0);
  EXPECT_EQ(installed.st_nlink, 2u) << "VELTRO.ADV is still the chosen driver itself";
  EXPECT_EQ(tree.read("VELTRO.ADV"), "the synth driver");
}

TEST_F(HostileDirectory, OutputNamesThatAreNotFilesAreLeftAloneWithoutWaiting) {
  tree.directory("MIDISEL.BAT");
  tree.fifo("SOUNDSEL.BAT");  // opening it for writing would wait for a reader
  tree.write("SYNTH.ADD", "Synth\r\n");
  tree.write("SYNTH.COM", hostile::sound_driver("Synth"));

  // The batch file could not be written: the run goes on as usual, and ends with status 255.
  run_midi({"Escape"}, exit_batch_failed);
  run_sound({"Enter"}, exit_batch_failed);
  struct stat info;
  EXPECT_TRUE(lstat(tree.in_work("MIDISEL.BAT").c_str(), &info) == 0 && S_ISDIR(info.st_mode));
  EXPECT_TRUE(lstat(tree.in_work("SOUNDSEL.BAT").c_str(), &info) == 0 && S_ISFIFO(info.st_mode));
}

}  // namespace
