/*
 * Holds the installed launcher in one file-level pointer; Install swaps it and hands back the
 * previous one.
 */
#include "dialogs/GainEditorLauncher.h"

namespace {
GainEditorLauncher* gLauncher = nullptr;
}

GainEditorLauncher* GainEditorLauncher::Installed() {
    return gLauncher;
}

GainEditorLauncher* GainEditorLauncher::Install(GainEditorLauncher* launcher) {
    GainEditorLauncher* before = gLauncher;
    gLauncher = launcher;
    return before;
}
