#pragma once
// The settings dialogs' test fixture: temporary folders, the global objects with the
// preferences loaded, the model names, a Workspace holding a model's default set-up, and the
// recording message responder.
#include "platform/MessageService.h"
#include "platform/Wait.h"
#include "sensor/clsParameterDB.h"
#include "sensor/clsSensor.h"
#include "sensor/modComboOption.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "startup/modPublicClasses.h"
#include "support/TestFolders.h"
#include "ui/ChoiceList.h"
#include "ui/MaskedEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

inline std::ostream& operator<<(std::ostream& os, const QString& s) {
    return os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << s;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(gPreferences->Load());
        gFormBackColor = gPreferences->LongParameter(Pref::SystemHeaderBackground);
        gModelNames = modComboOption::ParameterOptionList(99);
        useModel(0);
    }
    void TearDown() override { gModelNames.clear(); }

    // The Workspace holds the model's default set-up, packed into its registers.
    static void useModel(short model) {
        ASSERT_EQ(gWorkspaceSetup->Parameter(99, model), ParameterStatus::Ok);
        ASSERT_TRUE(gWorkspaceSetup->DefaultData());
        gWorkspaceSetup->EncodeRawData();
    }
    static void set(short pNumber, double value) {
        ASSERT_EQ(gWorkspaceSetup->Parameter(pNumber, value), ParameterStatus::Ok) << pNumber;
    }
    static double get(short pNumber) { return gWorkspaceSetup->Parameter(pNumber); }

    // The Workspace as its registers would hold it.
    static std::array<int16_t, clsSensor::RegisterCount> image() {
        clsSensor copy = *gWorkspaceSetup;
        copy.EncodeRawData();
        return copy.RegisterImage;
    }

    // A new dialog of the type, shown and active as the user sees it.
    template <typename D> D& open() {
        auto* d = new D;
        dialog.reset(d);
        d->show();
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(d));
        return *d;
    }
    // The user picks an entry of a list (its change reaction runs).
    static void choose(ChoiceList* list, int index) {
        ASSERT_LT(index, list->ListCount());
        list->combo()->setCurrentIndex(index);
    }
    // The user replaces a box's text.
    static void type(MaskedEdit* box, const QString& text) {
        box->edit()->selectAll();
        box->edit()->insert(text);
    }

    bool closedWith(int result) const { return !dialog->isVisible() && dialog->result() == result; }
    bool stillOpen() const { return dialog->isVisible() && dialog->result() == 0; }

    ScopedTestFolders folders;
    GlobalObjects globals;
    MessageService::RecordingResponder boxes;
    MessageService::ScopedResponder scoped{&boxes};
    std::unique_ptr<QDialog> dialog;
};
