// The switch sections against what the redraw recorded: setpoint and window mode by
// polarity, parking, the gate, the markers and headers, and the design geometry.
#include "DiagramFixture.h"
#include "diagram/PictureBox.h"
#include "ui/MyLabel.h"

namespace {

// Switch 1 draw area of the design: box 2040, 5640, 8415 x 855 with margin 150.
constexpr double L = 2190, R = 10305, T = 5790, B = 6345;
// Blue for the switch curve, red for the edge pieces drawn where a setpoint falls outside the
// range.
const long kData = rgb(0, 0, 255), kError = rgb(255, 0, 0);

// Fixture for switch 1's drawing with both switch outputs on and the range fixed at 10 to 50
// inches. Expected curves can then be written with x() in exact twips.
class SwitchSections : public Diagram {
protected:
    void SetUp() override {
        Diagram::SetUp();
        model(0);
        // Both switches, no analog output; range 10 to 50 inches.
        set({{90, 2}, {91, 3}, {31, 10}, {32, 50}});
    }
    // Maps a distance linearly from the 10-to-50 range onto L to R, 202.875 twips per inch. x(30)
    // = 2190 + 20 x 202.875 = 6247.5. Values outside the range map outside the draw area.
    static double x(double d) { return L + (d - 10) * (R - L) / 40; }
    // Switch 1's segments (switch 2 draws below y 7000).
    std::vector<Op> switch1Segments() const {
        // Switch 2's box sits below y 7000, so y1 < 7000 keeps only switch 1's width-4 lines.
        return ops(
            [](const Op& op) { return op.kind == Op::Line && op.width == 4 && op.y1 < 7000; });
    }
    // A polyline as the recorded segments: one colour, each from the end of the last.
    static std::vector<Op> path(long colour, std::initializer_list<std::pair<double, double>> pts) {
        std::vector<Op> out;
        auto it = pts.begin();
        auto prev = *it++;
        for (; it != pts.end(); ++it) {
            out.push_back(line(prev.first, prev.second, it->first, it->second, colour));
            prev = *it;
        }
        return out;
    }
    // Concatenates expected pieces in order, since the redraw records the red edge pieces after
    // the blue curve.
    static std::vector<Op> join(std::initializer_list<std::vector<Op>> parts) {
        std::vector<Op> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }
    // Checks count, order, coordinates within 0.01 and exact colour of each segment. Every segment
    // must be solid (style 0).
    void expectSegments(const std::vector<Op>& want, const std::string& what) {
        const std::vector<Op> got = switch1Segments();
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_NEAR(got[i].x1, want[i].x1, 0.01) << what << " #" << i;
            EXPECT_NEAR(got[i].y1, want[i].y1, 0.01) << what << " #" << i;
            EXPECT_NEAR(got[i].x2, want[i].x2, 0.01) << what << " #" << i;
            EXPECT_NEAR(got[i].y2, want[i].y2, 0.01) << what << " #" << i;
            EXPECT_EQ(got[i].color, want[i].color) << what << " #" << i;
            EXPECT_EQ(got[i].style, 0);
        }
    }
};

// Where a setpoint marker is expected: on its own X, or parked on the Range MIN or Range MAX
// marker's X.
enum Park { None, ToMin, ToMax };

} // namespace

TEST_F(SwitchSections, SetpointModeByPolarity) {
    // Parameter 43 is the polarity. 0 puts the near level on the draw-area top T; 1 swaps it to B.
    for (int polarity : {0, 1}) {
        // Near level for targets nearer than the setpoint, far level beyond it.
        const double N = polarity == 0 ? T : B, F = polarity == 0 ? B : T;
        // Parameter 42 = 0 selects setpoint mode. A setpoint exactly at MIN or MAX is still inside
        // and gives a zero-length segment there. Beyond MAX the curve stays at the near level and
        // a red riser closes it at R. Below MIN it runs at the far level, with the red riser at L
        // recorded after it.
        const struct {
            double setpoint;
            std::vector<Op> want;
            Park park;
        } cases[] = {
            {30, path(kData, {{L, N}, {x(30), N}, {x(30), F}, {R, F}}), None},
            {10, path(kData, {{L, N}, {L, N}, {L, F}, {R, F}}), None}, // exactly at MIN: inside
            {50, path(kData, {{L, N}, {R, N}, {R, F}, {R, F}}), None}, // exactly at MAX: inside
            {60, join({path(kData, {{L, N}, {R, N}}), path(kError, {{R, N}, {R, F}})}), ToMax},
            {5, join({path(kData, {{L, F}, {R, F}}), path(kError, {{L, N}, {L, F}})}), ToMin},
        };
        for (const auto& c : cases) {
            const std::string what =
                "polarity " + std::to_string(polarity) + " setpoint " + std::to_string(c.setpoint);
            set({{42, 0}, {43, double(polarity)}, {45, c.setpoint}, {46, 4}});
            redraw();
            expectSegments(c.want, what);
            EXPECT_TRUE(form->switch1SetpointMode);
            const double parkedX = c.park == ToMin   ? form->markerMinRange.CenterX()
                                   : c.park == ToMax ? form->markerMaxRange.CenterX()
                                                     : x(c.setpoint);
            // A parked marker takes the range marker's X exactly, not x(setpoint).
            EXPECT_DOUBLE_EQ(form->markerSwitch1Setpoint.CenterX(), parkedX) << what;
            EXPECT_EQ(form->lblSwitch1Setpoint->Caption(),
                      QString::number(c.setpoint, 'f', 2) + " Inches");
            // The second marker is hidden, its text and place still follow setpoint + hysteresis.
            EXPECT_FALSE(form->markerSwitch1Setpoint2.Visible());
            EXPECT_TRUE(form->mrkSwitch1Setpoint2->isHidden());
            EXPECT_EQ(form->lblSwitch1Setpoint2->Caption(),
                      QString::number(c.setpoint + 4, 'f', 2) + " Inches");
            // The hidden second marker is never parked: it keeps x(setpoint + 4) even when that
            // lies past R, as with setpoint 60.
            EXPECT_DOUBLE_EQ(form->markerSwitch1Setpoint2.CenterX(), x(c.setpoint + 4));
        }
    }
}

TEST_F(SwitchSections, WindowModeByPolarity) {
    for (int polarity : {0, 1}) {
        // Inside level between the window's edges, outside level elsewhere.
        const double I = polarity == 0 ? T : B, O = polarity == 0 ? B : T;
        // Each side of the window parks on its own. An edge past MAX ends the inside level at R
        // with a red drop; an edge below MIN starts inside at L with a red riser. A window wider
        // than the range gets both pieces, the left one first.
        const struct {
            double setpoint, width;
            std::vector<Op> want;
            Park near, far;
        } cases[] = {
            {20, 10, path(kData, {{L, O}, {x(20), O}, {x(20), I}, {x(30), I}, {x(30), O}, {R, O}}),
             None, None},
            {30, 0, path(kData, {{L, O}, {x(30), O}, {x(30), I}, {x(30), I}, {x(30), O}, {R, O}}),
             None, None}, // width 0: up and straight back at one X
            {40, 20,
             join({path(kData, {{L, O}, {x(40), O}, {x(40), I}, {R, I}}),
                   path(kError, {{R, I}, {R, O}})}),
             None, ToMax},
            {55, 5, join({path(kData, {{L, O}, {R, O}}), path(kError, {{R, O}, {R, I}})}), ToMax,
             ToMax},
            {5, 20,
             join({path(kData, {{L, I}, {x(25), I}, {x(25), O}, {R, O}}),
                   path(kError, {{L, O}, {L, I}})}),
             ToMin, None},
            {2, 3, join({path(kData, {{L, O}, {R, O}}), path(kError, {{L, I}, {L, O}})}), ToMin,
             ToMin},
            {5, 60,
             join({path(kData, {{L, I}, {R, I}}), path(kError, {{L, O}, {L, I}}),
                   path(kError, {{R, I}, {R, O}})}),
             ToMin, ToMax}, // a window over the whole range
        };
        for (const auto& c : cases) {
            const std::string what = "polarity " + std::to_string(polarity) + " window " +
                                     std::to_string(c.setpoint) + "+" + std::to_string(c.width);
            set({{42, 1}, {43, double(polarity)}, {45, c.setpoint}, {46, c.width}});
            redraw();
            expectSegments(c.want, what);
            // Window mode always shows the second marker, unlike setpoint mode.
            EXPECT_FALSE(form->switch1SetpointMode);
            EXPECT_TRUE(form->markerSwitch1Setpoint2.Visible());
            const double minX = form->markerMinRange.CenterX(),
                         maxX = form->markerMaxRange.CenterX();
            auto parked = [&](Park p, double own) {
                return p == ToMin ? minX : p == ToMax ? maxX : own;
            };
            EXPECT_DOUBLE_EQ(form->markerSwitch1Setpoint.CenterX(), parked(c.near, x(c.setpoint)))
                << what;
            EXPECT_DOUBLE_EQ(form->markerSwitch1Setpoint2.CenterX(),
                             parked(c.far, x(c.setpoint + c.width)))
                << what;
            // A parked glyph is centred on the range marker's X.
            EXPECT_FLOAT_EQ(form->mrkSwitch1Setpoint2->Left(),
                            float(form->markerSwitch1Setpoint2.CenterX() - 97));
        }
    }
}

// The fields are set directly to 2, bypassing the parameters. The expected curve matches window
// mode with polarity 1: inside on B, outside on T.
TEST_F(SwitchSections, ModeAndPolarityOtherThanZeroAndOne) {
    set({{45, 20}, {46, 10}});
    gWorkspaceSetup->Fields().Switch1WMode = 2;    // window mode
    gWorkspaceSetup->Fields().Switch1Polarity = 2; // Farther/Outside
    redraw();
    EXPECT_FALSE(form->switch1SetpointMode);
    expectSegments(path(kData, {{L, T}, {x(20), T}, {x(20), B}, {x(30), B}, {x(30), T}, {R, T}}),
                   "mode 2 polarity 2");
}

TEST_F(SwitchSections, GateLeavesTheOtherSwitchDrawn) {
    set({{91, 0}, {42, 0}});
    redraw();
    EXPECT_FALSE(form->switch1OutputEnabled);
    // The gate also clears the setpoint-mode flag, even though parameter 42 asks for setpoint
    // mode.
    EXPECT_FALSE(form->switch1SetpointMode);
    EXPECT_TRUE(switch1Segments().empty());
    for (const Op& op : ops())
        EXPECT_FALSE(op.kind == Op::FilledBox && op.x1 == 2040 && op.y1 == 5640); // no box
    for (const clsMarker2* m : {&form->markerSwitch1On, &form->markerSwitch1Off,
                                &form->markerSwitch1Setpoint, &form->markerSwitch1Setpoint2})
        EXPECT_FALSE(m->Visible());
    EXPECT_TRUE(form->hdrSwitch1Setpoint->isHidden());
    EXPECT_TRUE(form->lblSwitch1->isHidden());
    // Switch 2 is drawn on its own.
    EXPECT_TRUE(form->switch2OutputEnabled);
    // Switch 2's width-4 segments are the ones below y 7000.
    EXPECT_FALSE(ops([](const Op& op) { return op.width == 4 && op.y1 > 7000; }).empty());
    EXPECT_TRUE(form->markerSwitch2Setpoint.Visible());
    EXPECT_FALSE(form->lblSwitch2->isHidden());
}

TEST_F(SwitchSections, HeadersByModeAndPreference) {
    // The near header reads "Setpoint" in setpoint mode and "Window Near" in window mode, whether
    // shown or not. The far header is shown only in window mode, and either header only while the
    // preference is on.
    const struct {
        bool show;
        double mode;
        const char* nearCaption;
        bool nearShown, farShown;
    } cases[] = {
        {true, 0, "Setpoint", true, false},
        {true, 1, "Window Near", true, true},
        {false, 0, "Setpoint", false, false},
        {false, 1, "Window Near", false, false}, // the caption follows all the same
    };
    for (const auto& c : cases) {
        gPreferences->BoolParameter(Pref::SystemShowHeaders, c.show);
        set({{42, c.mode}, {52, c.mode}});
        redraw();
        for (MyLabel* nearHeader : {form->hdrSwitch1Setpoint, form->hdrSwitch2Setpoint}) {
            EXPECT_EQ(nearHeader->Caption(), c.nearCaption);
            EXPECT_EQ(nearHeader->MyVisible(), c.nearShown);
        }
        for (MyLabel* farHeader : {form->hdrSwitch1Setpoint2, form->hdrSwitch2Setpoint2}) {
            EXPECT_EQ(farHeader->Caption(), "Window Far");
            EXPECT_EQ(farHeader->MyVisible(), c.farShown);
        }
        // A shown header is opaque (back style 1) and painted in the preference's header
        // background.
        if (c.show) {
            EXPECT_EQ(form->hdrSwitch1Setpoint->BackStyle(), 1);
            EXPECT_EQ(form->hdrSwitch1Setpoint->BackColor(),
                      gPreferences->LongParameter(Pref::SystemHeaderBackground));
        }
    }
}

TEST_F(SwitchSections, DesignGeometry) {
    set({{42, 1}, {45, 20}, {46, 10}, {52, 1}, {55, 20}, {56, 10}});
    redraw();
    // Per switch: draw-area top and bottom, and the Y of each setpoint marker. The first sits 315
    // below the bottom; the second sits 360 above the top.
    const struct {
        const clsBox& box;
        const clsMarker2& on;
        const clsMarker2& off;
        const clsMarker2& setpoint;
        const clsMarker2& second;
        double top, bottom, setpointY, secondY;
    } switches[] = {
        {form->boxSwitch1, form->markerSwitch1On, form->markerSwitch1Off,
         form->markerSwitch1Setpoint, form->markerSwitch1Setpoint2, 5790, 6345, 6660, 5430},
        {form->boxSwitch2, form->markerSwitch2On, form->markerSwitch2Off,
         form->markerSwitch2Setpoint, form->markerSwitch2Setpoint2, 7350, 7905, 8220, 6990},
    };
    for (const auto& s : switches) {
        // The draw area is inset 150 from the box: 2040 + 150 = 2190 on the left, 10455 - 150 =
        // 10305 on the right.
        EXPECT_EQ(s.box.DrawLeft(), 2190);
        EXPECT_EQ(s.box.DrawRight(), 2040 + 8415 - 150);
        EXPECT_EQ(s.box.DrawTop(), s.top);
        EXPECT_EQ(s.box.DrawBottom(), s.bottom);
        // On and Off stand at X 10680, 225 past the box's right edge at 10455, level with the draw
        // area's top and bottom.
        EXPECT_EQ(s.on.CenterX(), 10680);
        EXPECT_EQ(s.on.CenterY(), s.top);
        EXPECT_EQ(s.off.CenterX(), 10680);
        EXPECT_EQ(s.off.CenterY(), s.bottom);
        EXPECT_EQ(s.setpoint.CenterY(), s.setpointY);
        EXPECT_EQ(s.second.CenterY(), s.secondY);
    }
    // On and Off keep their captions; their glyphs stand 15 twips right of the box shadow.
    EXPECT_EQ(form->lblSwitch1On->Caption(), "On");
    EXPECT_EQ(form->lblSwitch2Off->Caption(), "Off");
    // Box right 10455, plus the 60-twip shadow, plus 15 gives 10530.
    EXPECT_FLOAT_EQ(form->mrkSwitch1On->Left(), 2040 + 8415 + 60 + 15);
}
