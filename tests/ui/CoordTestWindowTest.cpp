// The coordinate-system test window on fake axes and a fake coordinate system: the call sequences
// of its buttons, the offsets typed, and the cases where it must not move.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MotionFunction/GTS/GTSCoord.h"
#include "UI/Diagnosis/CoordTest.h"
#include "tests/gts/GtsAxisFixture.h"
#include "tests/support/fakes/FakeCoord.h"
#include "tests/ui/AxisTestPageFixture.h"

namespace uitest {
namespace {

using orv::fake::CallJournal;
using orv::fake::FakeAxis;
using orv::fake::FakeCoord;

// Three fake servo axes standing at X = 100, Y = 50, Z = 7, bound into "BondHeadXY"; one journal
// for the coordinate system and its axes, so a sequence reads in the order the window made it.
class CoordTestWindowTest : public ::testing::Test {
protected:
    // The axes are initialised and given their positions before Bind hands them to the coordinate
    // system, and the page comes last. The journal is cleared in Bind, so a test sees only calls
    // made after that.
    void SetUp() override {
        const double positions[3] = {100.0, 50.0, 7.0};
        for (int k = 0; k < 3; ++k) {
            records[k].AxisIndexInCard = k;
            axes[k] = std::make_unique<FakeAxis>(journal);
            ASSERT_EQ(axes[k]->Init(&records[k], nullptr), 0);
            // Both counts get the same value. The window later traces 100 for a count of 100, so
            // one count is one unit of position here.
            axes[k]->SetHardwareCounts(positions[k], positions[k]);
        }
        Bind(3);
        page = std::make_unique<CoordTest>(std::map<std::string, ICoord*>{{"BondHeadXY", &coord}});
        page->initParams();
    }
    // The page holds a pointer to coord, so it is dropped before the members are destroyed.
    void TearDown() override { page.reset(); }

    // Binds the first nAxes axes and sets the other slots to null, so Bind(2) after Bind(3) takes
    // the Z axis away again. nAxes must not exceed 3, because there are only three fake axes for
    // the four slots.
    void Bind(int nAxes) {
        for (int k = 0; k < 4; ++k) coord.SetAxis(k, k < nAxes ? axes[k].get() : nullptr);
        ASSERT_TRUE(coord.InitCoord(nullptr));
        // InitCoord may leave calls in the journal. They are dropped so that a sequence starts
        // with the first click.
        journal->Clear();
    }
    // setText makes the window take the offset at once, without Enter or a change of focus. Typing
    // the text a box already holds changes nothing, since Qt then emits no textChanged.
    void type(const char* pszBox, const QString& strText) {
        auto* pEdit = page->findChild<QLineEdit*>(pszBox);
        ASSERT_NE(pEdit, nullptr) << pszBox;
        pEdit->setText(strText);
    }
    // The click runs the window's handler before it returns, so the journal and the trace can be
    // read straight afterwards.
    void click(const char* pszButton) {
        auto* pButton = page->findChild<QPushButton*>(pszButton);
        ASSERT_NE(pButton, nullptr) << pszButton;
        pButton->click();
    }
    // The coordinate system's own calls, without those it makes on its axes.
    std::vector<std::string> coordCalls() const {
        static const std::string kCoordCalls[] = {"Group",    "Split",    "CrdStop",
                                                  "CrdStart", "CrdClear", "Line"};
        std::vector<std::string> calls;
        for (const std::string& strCall : journal->Calls()) {
            for (const std::string& strName : kCoordCalls) {
                if (strCall.rfind(strName, 0) == 0) calls.push_back(strCall);
            }
        }
        return calls;
    }
    // The target of the newest line. With no line it gives an empty vector, which makes a
    // comparison fail without reading from an empty list.
    std::vector<double> lastTarget() const {
        const auto lines = coord.Lines();
        return lines.empty() ? std::vector<double>{} : lines.back().positions;
    }

    // Declared first, so the virtual clock is in place before the axes are made and until they are
    // gone.
    orv::ScopedVirtualClock clock;
    // Shared by the axes and coord. The members below use it in their initialisers or in SetUp, so
    // it has to stand above them.
    std::shared_ptr<CallJournal> journal = std::make_shared<CallJournal>();
    ServoAxisData records[3] = {MakeUiServoRecord(), MakeUiServoRecord(), MakeUiServoRecord()};
    std::unique_ptr<FakeAxis> axes[3];
    FakeCoord coord{journal};  // after the axes it points at, so it goes first
    orvtest::TraceCapture trace;
    std::unique_ptr<CoordTest> page;
};

TEST_F(CoordTestWindowTest, TwoAxisLineGoesToTheOffsetsFromWhereTheAxesStand) {
    type("LnXYG0X", "10");
    type("LnXYG0Y", "-5");
    click("LnXYG0");
    // The old segments are cleared first, then the axes are grouped, and the motion starts only
    // after the line has been given. The 2 is the number of axes in the line.
    EXPECT_EQ(coordCalls(), (std::vector<std::string>{"CrdClear", "Group", "Line 2", "CrdStart"}));
    // 100 + 10 and 50 - 5. The target has an entry for each bound axis, even in a two-axis line.
    EXPECT_EQ(lastTarget(), (std::vector<double>{110.0, 45.0, 7.0}));  // Z holds where it stands
    // Ratio 1.0: the line runs at the first axis's full maxima.
    EXPECT_EQ(coord.Lines().back().dVel, records[0].MaximumVelocity);
    EXPECT_EQ(coord.Lines().back().dAcc, records[0].MaximumAcceleration);
    // The whole trace in order: the two offsets when they were typed, then the positions read at
    // the click. The 3 counts the bound axes, not the two that the line moves.
    EXPECT_EQ(
        trace.lines(),
        (QStringList{orvtest::quoted("set the Coord target X:10"),
                     orvtest::quoted("set the Coord target Y:-5"), orvtest::quoted("The X Axis Pos:100"),
                     orvtest::quoted("The Y Axis Pos:50"), orvtest::quoted("The Number of AxisNum:3")}));
}

TEST_F(CoordTestWindowTest, ThreeAxisLineAndTheSharedOffsets) {
    click("LnXYZG0");  // nothing typed: to where the axes stand
    EXPECT_EQ(lastTarget(), (std::vector<double>{100.0, 50.0, 7.0}));
    EXPECT_EQ(coord.Lines().back().nDims, 3);

    type("LnXYG0X", "10");
    // Both X boxes set one offset, so 3 replaces the 10 and the targets below are 103, not 110.
    type("LnXYZG0X", "3");  // the box changed last holds for both moves
    type("LnXYZG0Z", "-2");
    click("LnXYG0");
    // The Z offset of -2 is already set, but the two-axis line leaves it out and Z stays at 7.
    EXPECT_EQ(lastTarget(), (std::vector<double>{103.0, 50.0, 7.0}));
    click("LnXYZG0");
    // The fake axes do not move with a line, so this target is again measured from 100 and not
    // from 103. Now Z takes its offset: 7 - 2 = 5.
    EXPECT_EQ(lastTarget(), (std::vector<double>{103.0, 50.0, 5.0}));
    // Once for each of the two LnXYZG0 clicks. The two-axis move does not report Z.
    EXPECT_EQ(trace.count(orvtest::quoted("The Z Axis Pos:7")), 2);
}

TEST_F(CoordTestWindowTest, OffsetsThatAreNotFiniteAreRefused) {
    // A valid offset first, so the end of the test can tell whether a refused text leaves it in
    // force.
    type("LnXYG0X", "10");
    // 1e999 is written as a plain number but exceeds the range of a double, so it has to be
    // refused like inf.
    for (const char* pszText : {"inf", "-inf", "nan", "1e999"}) {
        trace.clear();
        type("LnXYG0X", QString::fromLatin1(pszText));
        EXPECT_EQ(trace.lines(), QStringList{"Invalid Offset"}) << pszText;
    }
    type("LnXYG0Y", "abc");  // not a number: counts as 0
    click("LnXYG0");
    // X still uses the 10 from before the refused texts, and Y adds 0 to 50.
    EXPECT_EQ(lastTarget(), (std::vector<double>{110.0, 50.0, 7.0}));
}

TEST_F(CoordTestWindowTest, FailuresAreTracedAndTheSequenceGoesOn) {
    coord.Script().SetResult("CrdClear", 4);
    coord.Script().SetResult("CrdStart", 6);
    click("LnXYG0");
    // The failed clear does not end the sequence: grouping, line and start follow as in the good
    // case.
    EXPECT_EQ(coordCalls(), (std::vector<std::string>{"CrdClear", "Group", "Line 2", "CrdStart"}));
    EXPECT_EQ(trace.count(orvtest::quoted("Fail to Clear the Coord, error code:4")), 1);
    // The trace is not cleared between the clicks, so the counts are taken before another click
    // could repeat a message.
    EXPECT_EQ(trace.count(orvtest::quoted("Fail to Start the Motion, error code:6")), 1);

    // A failed line is reported with the name of the button that was clicked.
    coord.Script().SetResult("Line", 13);
    click("LnXYZG0");
    EXPECT_EQ(trace.count(orvtest::quoted("Fail to Execute the LnXYZG0, error code:13")), 1);
    coord.Script().SetResult("Group", 2);
    click("LnXYG0");
    EXPECT_EQ(trace.count(orvtest::quoted("Fail to Set the Coord Mode, error code:2")), 1);
}

// A move from an unknown position would go to the bare offset, measured from 0.
TEST_F(CoordTestWindowTest, FailedPositionReadMakesNoMove) {
    type("LnXYG0X", "10");
    // Only Y fails while X can still be read, so one unknown axis is enough to give up the whole
    // move.
    axes[1]->Script().SetResult("ReadEncPos", 8);
    click("LnXYG0");
    EXPECT_TRUE(coord.Lines().empty());
    // The motion is not started either, so the click leaves nothing running.
    EXPECT_EQ(coord.Journal()->Count("CrdStart"), 0u);
    EXPECT_EQ(trace.count(orvtest::quoted("Fail to Read the Y Axis Pos, error code:8")), 1);
}

TEST_F(CoordTestWindowTest, StopReturnsToPointToPointWhateverTheStopGives) {
    click("Stop");
    // Stopping comes first, and only then is the group of axes broken up.
    EXPECT_EQ(coordCalls(), (std::vector<std::string>{"CrdStop", "Split"}));
    EXPECT_EQ(trace.lines(), QStringList{"Successfully Stop all the Axes"});

    // Journal and trace are both emptied so the second click can be compared as a whole.
    journal->Clear();
    trace.clear();
    coord.Script().SetResult("CrdStop", 5);
    coord.Script().SetResult("Split", 9);
    click("Stop");
    // Split is called although CrdStop failed, so a failed stop does not leave the axes grouped.
    EXPECT_EQ(coordCalls(), (std::vector<std::string>{"CrdStop", "Split"}));
    // Each failure gets its own line, and the success line is absent.
    EXPECT_EQ(trace.lines(), (QStringList{orvtest::quoted("Fail to Stop the Coord, error code:5"),
                                          orvtest::quoted("Fail to break the Coord, error code:9")}));
}

TEST_F(CoordTestWindowTest, SplitAndArcsCallTheCoordWithoutTracing) {
    // A line first, so that the axes are grouped when Split is clicked and the IsCrdMode check has
    // something to show.
    click("LnXYG0");
    journal->Clear();
    trace.clear();
    click("ArcXYG0");
    click("ArcXYZG0");
    click("Split");
    // The arc buttons leave none of the calls that coordCalls looks for. The single Split comes
    // from the Split button.
    EXPECT_EQ(coordCalls(), std::vector<std::string>{"Split"});
    EXPECT_FALSE(coord.IsCrdMode());
    EXPECT_TRUE(trace.lines().isEmpty());
}

TEST_F(CoordTestWindowTest, MissingAxisMakesNoCall) {
    Bind(2);
    click("LnXYZG0");
    // The whole journal is empty, not only the coordinate calls: the missing axis is noticed
    // before a position is read.
    EXPECT_TRUE(journal->Calls().empty());
    EXPECT_EQ(trace.lines(), QStringList{"Missing the Z Axis of the Coord"});
    click("LnXYG0");  // two axes are enough for the two-axis line
    EXPECT_EQ(coord.Lines().size(), 1u);
}

TEST_F(CoordTestWindowTest, WithoutBondHeadXYNoButtonCallsAnything) {
    // The coordinate system is present but under another key, so the window has to look for the
    // exact name and may not take the first entry.
    CoordTest other(std::map<std::string, ICoord*>{{"点胶XY", &coord}});
    for (const char* pszButton : {"LnXYG0", "LnXYZG0", "ArcXYG0", "ArcXYZG0", "Stop", "Split"}) {
        trace.clear();
        other.findChild<QPushButton*>(pszButton)->click();
        EXPECT_EQ(trace.lines(), QStringList{"Fail to Find the Coord BondHeadXY"}) << pszButton;
    }
    // Also covers the fixture's own page: creating it and calling initParams leave no call in the
    // journal.
    EXPECT_TRUE(journal->Calls().empty());
}

// Two GTS axes of the simulated card standing at X = 100 and Y = 50, in coordinate system 1.
class CoordTestGtsTest : public gtstest::GtsCardFixture {
protected:
    // The axes need the simulated card, and InitCoord needs the axes and the coordinate data, so
    // the steps follow in that order. The positions are set before the journal is cleared and do
    // not show up in the test.
    void SetUp() override {
        GtsCardFixture::SetUp();
        for (int k = 0; k < 2; ++k) {
            ASSERT_EQ(axes[k].Init(&records[k], nullptr), 0);
            coord.SetAxis(k, &axes[k]);
        }
        ASSERT_EQ(axes[0].SetPos(100.0), 0);
        ASSERT_EQ(axes[1].SetPos(50.0), 0);
        CoordData data;
        data.CoordNo = 1;
        data.CoordName = "BondHeadXY";
        // The data name the same axes that SetAxis has bound above, taken from the records so that
        // the two cannot drift apart.
        data.AxisName[0] = records[0].Name;
        data.AxisName[1] = records[1].Name;
        coord.SetCoordData(data);
        ASSERT_TRUE(coord.InitCoord(nullptr));
        page = std::make_unique<CoordTest>(std::map<std::string, ICoord*>{{"BondHeadXY", &coord}});
        // From here the journal holds only what the clicks cause.
        orv::gtssim::journal().clear();
    }
    void TearDown() override { page.reset(); }

    ServoAxisData records[2] = {gtstest::MakeGtsServoRecord(0), gtstest::MakeGtsServoRecord(1)};
    GTSAxis axes[2];
    GTSCoord coord;  // after the axes it points at, so it goes first
    std::unique_ptr<CoordTest> page;
};

TEST_F(CoordTestGtsTest, LineToTheOffsetsFromWhereTheAxesStandAtFullRatio) {
    page->findChild<QLineEdit*>("LnXYG0X")->setText("10");
    page->findChild<QLineEdit*>("LnXYG0Y")->setText("-5");
    page->findChild<QPushButton*>("LnXYG0")->click();
    std::vector<std::string> coordCalls;
    for (const std::string& strName : orv::gtssim::journal().names()) {
        // Keeps the coordinate calls and drops others, such as position reads. GT_SetCrdPrm fits
        // neither prefix and is compared by its full name.
        if (strName.rfind("GT_Crd", 0) == 0 || strName.rfind("GT_Ln", 0) == 0 || strName == "GT_SetCrdPrm")
            coordCalls.push_back(strName);
    }
    // The same order as on the fake: clear, group, line, start. Grouping appears on the card as
    // GT_SetCrdPrm.
    EXPECT_EQ(coordCalls,
              (std::vector<std::string>{"GT_CrdClear", "GT_SetCrdPrm", "GT_LnXYG0", "GT_CrdStart"}));
    const auto line = orv::gtssim::journal().last("GT_LnXYG0");
    ASSERT_TRUE(line.has_value());
    // 100 + 10, and 50 - 5 in the next argument, the same targets as on the fake coordinate
    // system.
    EXPECT_EQ(line->number(2), 110.0);
    EXPECT_EQ(line->number(3), 45.0);
    EXPECT_EQ(line->number(4), records[0].MaximumVelocity * 0.001);  // ratio 1.0, in pulses/ms
    // A value per second squared becomes one per millisecond squared by dividing by 1000 twice,
    // hence 0.000001. The comparison is exact, so a product formed in another way could differ in
    // the last bit.
    EXPECT_EQ(line->number(5), records[0].MaximumAcceleration * 0.000001);
}

TEST(CoordTestFormTest, FormPlacesTheBoxesAndButtons) {
    // An empty map: the form has to build itself without a coordinate system, and initParams still
    // returns true.
    CoordTest page({});
    EXPECT_EQ(page.size(), QSize(400, 300));
    EXPECT_EQ(page.windowTitle(), "Form");
    EXPECT_EQ(page.initParams(), true);
    const char* const edits[] = {"LnXYG0X",  "LnXYG0Y",  "ArcXYG0X",  "ArcXYG0Y",  "LnXYZG0X",
                                 "LnXYZG0Y", "LnXYZG0Z", "ArcXYZG0X", "ArcXYZG0Y", "ArcXYZG0Z"};
    for (const char* pszEdit : edits) EXPECT_NE(page.findChild<QLineEdit*>(pszEdit), nullptr) << pszEdit;
    struct Button {
        const char* pszName;
        QRect geometry;  // null: placed by the group box's layout
    };
    const Button buttons[] = {{"LnXYG0", {}},
                              {"ArcXYG0", {}},
                              {"LnXYZG0", {}},
                              {"ArcXYZG0", {}},
                              {"Stop", {340, 120, 51, 41}},
                              {"Split", {340, 170, 51, 41}}};
    for (const Button& b : buttons) {
        auto* pButton = page.findChild<QPushButton*>(b.pszName);
        ASSERT_NE(pButton, nullptr) << b.pszName;
        EXPECT_EQ(pButton->text(), QString::fromLatin1(b.pszName));
        // An empty QRect in the table is null, so only Stop and Split are held to fixed places.
        // The layout may size the others as it needs.
        if (!b.geometry.isNull()) {
            EXPECT_EQ(pButton->geometry(), b.geometry) << b.pszName;
        }
    }
}

}  // namespace
}  // namespace uitest
