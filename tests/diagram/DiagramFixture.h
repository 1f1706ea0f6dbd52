#pragma once
// The main window loaded as the start procedure does, with helpers to set the shown set-up's
// parameters, redraw, and look at what the redraw recorded.
#include "diagram/DiagramCanvas.h"
#include "mainwindow/MainWindowFixture.h"
#include "sensor/clsSensor.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

using Op = DiagramCanvas::Op;

constexpr long rgb(int r, int g, int b) {
    return r + 256L * g + 65536L * b;
}

class Diagram : public MainWindow {
protected:
    void SetUp() override {
        MainWindow::SetUp();
        gCurrentView = 0;
        load();
        ASSERT_TRUE(form->IsLoaded());
    }
    void TearDown() override {
        gCurrentView = 0;
        MainWindow::TearDown();
    }

    // The Workspace with a model's defaults.
    static void model(int index, clsSensor* setup = nullptr) {
        clsSensor* s = setup ? setup : gWorkspaceSetup;
        (void)s->Parameter(99, index);
        s->DefaultData();
    }
    static void set(std::initializer_list<std::pair<short, double>> values,
                    clsSensor* setup = nullptr) {
        clsSensor* s = setup ? setup : gWorkspaceSetup;
        for (const auto& [n, v] : values)
            ASSERT_EQ(s->Parameter(n, v), ParameterStatus::Ok) << "parameter " << n;
    }
    void redraw() { form->RedrawScreen(); }

    const std::vector<Op>& ops() const { return form->canvas->Ops(); }
    std::vector<Op> ops(const std::function<bool(const Op&)>& keep) const {
        std::vector<Op> out;
        for (const Op& op : ops())
            if (keep(op))
                out.push_back(op);
        return out;
    }
    // The curve segments (4 pixels wide) and the dotted endpoint guides.
    std::vector<Op> segments() const {
        return ops([](const Op& op) { return op.kind == Op::Line && op.width == 4; });
    }
    std::vector<Op> guides() const {
        return ops([](const Op& op) { return op.kind == Op::Line && op.style == 2; });
    }

    static Op line(double x1, double y1, double x2, double y2, long color, int width = 4,
                   short style = 0) {
        return Op{Op::Line, float(x1), float(y1), float(x2), float(y2), color, width, style};
    }
};
