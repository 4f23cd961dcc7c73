/*
 * Runs LoadSettings and SaveSettings against real INI files in a temporary folder, with a FakeForm
 * in place of the window. Load tests write the file's text first and then look at the form's
 * fields; save tests set those fields and compare the bytes written. One test joins both
 * directions by saving twice and loading into a second form. The failure tests pin how far each
 * function got before the platform::Error, so the order in which keys are handled is part of what
 * is tested.
 */
#include "settings/load_save.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fake_form.h"
#include "temp_dir.h"

namespace {

using settings_test::FakeForm;
using settings_test::NativeLines;
using settings_test::ReadBytes;
using settings_test::WriteBytes;
using R = settings::RadioKey;

class LoadSaveTest : public settings_test::TempDirTest {
protected:
    // Nothing exists at this path until a test writes or saves it, because the fixture starts each
    // test with an empty folder.
    std::string Ini() const { return PathOf("Tidybook.INI"); }
};

// The buttons selected in a new FakeForm, one per group. Expected wherever the load leaves every
// group as it was.
const std::vector<R> kDesign = {R::Sheet1, R::A11, R::Book1, R::Zoom1};

// One file text and the form state expected after loading it. Values the file does not mention are
// listed too, so a load that changes something extra also fails.
struct LoadCase {
    const char* name;
    const char* file;  // nullptr: no settings file
    int top, left;
    // Folders handed to the form, in order; a missing key still applies the form's own "/start".
    std::vector<std::string> applied;
    std::vector<R> selected;
    // True only in the row that selects Zoom3; a zoom text alone does not enable the field.
    bool zoomEnabled;
    std::string zoomText;
};

TEST_F(LoadSaveTest, LoadAppliesEachKeyWithTheWindowsRules) {
    // A missing or unreadable number keeps the form's value: "Top=abc" leaves 100, "Top=0x20"
    // gives 32. A boolean that does not parse keeps the button's present state, so
    // RadioButtonA12=true leaves A12 off, while RadioButtonBook4=2 is nonzero and selects Book4.
    const LoadCase cases[] = {
        {"no file", nullptr, 100, 200, {"/start"}, kDesign, false, ""},
        {"top not a number", "[Form]\nTop=abc\n", 100, 200, {"/start"}, kDesign, false, ""},
        {"top hex, left negative", "[Form]\nTop=0x20\nLeft=-5\n", 32, -5, {"/start"}, kDesign, false, ""},
        {"sheet group all 0", "[Sheet]\nRadioButtonSheet1=0\nRadioButtonSheet2=0\n", 100, 200, {"/start"},
         {R::A11, R::Book1, R::Zoom1}, false, ""},
        {"two 1s in the book group: the last wins", "[Book]\nRadioButtonBook2=1\nRadioButtonBook3=1\n", 100, 200,
         {"/start"}, {R::Sheet1, R::A11, R::Book3, R::Zoom1}, false, ""},
        {"zoom specified", "[ZOOM]\nradiobuttonzoom1=0\nRadioButtonZoom2=0\nRadioButtonZoom3=1\nEditZoom=150\n", 100,
         200, {"/start"}, {R::Sheet1, R::A11, R::Book1, R::Zoom3}, true, "150"},
        {"zoom 1 missing, others 0", "[Zoom]\nRadioButtonZoom2=0\nRadioButtonZoom3=0\n", 100, 200, {"/start"},
         kDesign, false, ""},
        {"zoom group all 0", "[Zoom]\nRadioButtonZoom1=0\nRadioButtonZoom2=0\nRadioButtonZoom3=0\n", 100, 200,
         {"/start"}, {R::Sheet1, R::A11, R::Book1}, false, ""},
        {"zoom unchanged with untypeable text", "[Zoom]\nRadioButtonZoom2=1\nEditZoom=abcd\n", 100, 200,
         {"/start"}, {R::Sheet1, R::A11, R::Book1, R::Zoom2}, false, "abcd"},
        {"boolean true is the default, 2 is true",
         "[A1]\nRadioButtonA12=true\n[Book]\nRadioButtonBook1=true\nRadioButtonBook4=2\n", 100, 200, {"/start"},
         {R::Sheet1, R::A11, R::Book4, R::Zoom1}, false, ""},
        {"folder present but empty", "[Dir]\nEditFileDir=\n", 100, 200, {""}, kDesign, false, ""},
        {"folder quoted with blanks", "[Dir]\nEditFileDir = \"/data/x\" \n", 100, 200, {"/data/x"}, kDesign, false,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one path, so a row without a file would otherwise load the text of the
        // row before it. remove() does not throw when there is nothing to remove.
        std::filesystem::remove(Ini());
        if (c.file) WriteBytes(Ini(), c.file);
        FakeForm form;
        settings::LoadSettings(Ini(), form);
        EXPECT_EQ(form.top, c.top);
        EXPECT_EQ(form.left, c.left);
        EXPECT_EQ(form.applied, c.applied);
        EXPECT_EQ(form.Selected(), c.selected);
        EXPECT_EQ(form.zoomEnabled, c.zoomEnabled);
        EXPECT_EQ(form.zoomText, c.zoomText);
    }
}

TEST_F(LoadSaveTest, FolderThatCannotBeAppliedEndsTheLoadThere) {
    WriteBytes(Ini(),
               "[Form]\nTop=5\nLeft=6\n[Dir]\nEditFileDir=/gone\n[Sheet]\nRadioButtonSheet2=1\n"
               "[Zoom]\nRadioButtonZoom3=1\nEditZoom=99\n");
    FakeForm form;
    form.applyFails = true;
    try {
        settings::LoadSettings(Ini(), form);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "フォルダを開けません: /gone");
    }
    // Top and Left come before the folder and have taken effect; RadioButtonSheet2=1 and
    // EditZoom=99 come after it and leave no trace.
    EXPECT_EQ(form.top, 5);
    EXPECT_EQ(form.left, 6);
    EXPECT_EQ(form.Selected(), kDesign);
    EXPECT_FALSE(form.zoomEnabled);
    EXPECT_EQ(form.zoomText, "");
}

TEST_F(LoadSaveTest, FirstSaveCreatesTheFileInTheOrderOfTheKeys) {
    FakeForm form;
    form.top = 210;
    form.left = 565;
    form.folderText = "C:\\Data";
    settings::SaveSettings(Ini(), form);
    // Unselected buttons are written as 0 rather than left out, so that a later load can clear a
    // button that a new form has selected.
    EXPECT_EQ(ReadBytes(Ini()),
              NativeLines("[Form]\nTop=210\nLeft=565\n"
                          "[Dir]\nEditFileDir=C:\\Data\n"
                          "[Sheet]\nRadioButtonSheet1=1\nRadioButtonSheet2=0\n"
                          "[A1]\nRadioButtonA11=1\nRadioButtonA12=0\n"
                          "[Book]\nRadioButtonBook1=1\nRadioButtonBook2=0\nRadioButtonBook3=0\nRadioButtonBook4=0\n"
                          "[Zoom]\nRadioButtonZoom1=1\nRadioButtonZoom2=0\nRadioButtonZoom3=0\nEditZoom=\n"));
}

TEST_F(LoadSaveTest, SavedStateComesBackAtTheNextLoad) {
    FakeForm saved;
    saved.top = -5;
    saved.left = 1920;
    // The two folders differ, so the check on loaded.applied shows that the typed text is stored
    // and not listDirectory.
    saved.folderText = "/typed/but not refreshed";
    saved.listDirectory = "/listed";
    saved.SetChecked(R::Sheet1, false);  // no sheet button selected
    saved.SetChecked(R::A12, true);
    saved.SetChecked(R::Book2, true);
    saved.SetChecked(R::Zoom3, true);
    saved.zoomText = "abc";
    settings::SaveSettings(Ini(), saved);
    settings::SaveSettings(Ini(), saved);  // a second save rewrites in place
    FakeForm loaded;
    settings::LoadSettings(Ini(), loaded);
    EXPECT_EQ(loaded.top, -5);
    EXPECT_EQ(loaded.left, 1920);
    EXPECT_EQ(loaded.applied, std::vector<std::string>{"/typed/but not refreshed"});
    // No sheet button is listed: RadioButtonSheet1=0 in the file clears the one a new form starts
    // with.
    EXPECT_EQ(loaded.Selected(), (std::vector<R>{R::A12, R::Book2, R::Zoom3}));
    EXPECT_TRUE(loaded.zoomEnabled);
    EXPECT_EQ(loaded.zoomText, "abc");
    const std::string text = ReadBytes(Ini());
    // Six section lines and fifteen key lines make 21; a second save that appended instead of
    // replacing would give more. Counting '\n' works for LF and CRLF alike.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 21);
}

TEST_F(LoadSaveTest, KeyThatCannotBeWrittenStopsTheSave) {
    FakeForm form;
    form.folderText = "C:\\a\nTop=1";  // cannot be one line of the file
    try {
        settings::SaveSettings(Ini(), form);
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(std::string(e.what()), Ini() + " に書き込めません");
    }
    // Keys reach the file one at a time, so the two before the folder are already there when the
    // save fails, and no [Dir] line is left behind.
    EXPECT_EQ(ReadBytes(Ini()), NativeLines("[Form]\nTop=100\nLeft=200\n"));
}

}  // namespace
