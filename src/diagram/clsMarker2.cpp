/*
 * Binds and shows a marker's controls; the marker stores pointers only and skips any that are
 * null.
 */
#include "diagram/clsMarker2.h"

#include "diagram/PictureBox.h"
#include "services/GlobalObjects.h"
#include "services/clsTollvaneINI.h"
#include "ui/MyLabel.h"

void clsMarker2::setHeader(MyLabel* header) {
    header_ = header;
    // Set even for a null header; setVisible then skips it.
    hasHeader_ = true;
    if (header_ && gPreferences)
        header_->setForeColor(gPreferences->LongParameter(Pref::SystemHeaderForeground));
}

void clsMarker2::setVisible(bool on) {
    visible_ = on;
    if (mark_)
        mark_->setVisible(on);
    if (label_)
        label_->setMyVisible(on);
    if (hasHeader_ && header_)
        header_->setMyVisible(on);
}
