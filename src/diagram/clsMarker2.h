#pragma once
// One marker of a diagram: its glyph (a picture box whose centre stands at the value's place),
// its value label and, for some markers, a header label naming the value, with the codes that
// place label and header around the glyph (MarkerPlacement). The controls belong to the
// window; the marker only refers to them.
#include <cstdint>

class MyLabel;
class PictureBox;

class clsMarker2 {
public:
    void setMark(PictureBox* glyph) { mark_ = glyph; }
    PictureBox* Mark() const { return mark_; }
    void setLabel(MyLabel* label) { label_ = label; }
    MyLabel* Label() const { return label_; }
    // Binds the header, and gives it the header text colour of preference 55 as it is now.
    void setHeader(MyLabel* header);
    MyLabel* Header() const { return header_; }

    // Twips in the owning window; they take effect at the next placement.
    void setCenterX(double x) { centerX_ = x; }
    double CenterX() const { return centerX_; }
    void setCenterY(double y) { centerY_ = y; }
    double CenterY() const { return centerY_; }

    void setLabelPosition(int32_t code) { labelPosition_ = code; }
    int32_t LabelPosition() const { return labelPosition_; }
    void setHeaderPosition(int32_t code) { headerPosition_ = code; }
    int32_t HeaderPosition() const { return headerPosition_; }

    bool HasHeader() const { return hasHeader_; }

    // Shows or hides glyph, label and (when bound) header at once; reading gives the value set
    // last, whatever happened to the controls since.
    void setVisible(bool on);
    bool Visible() const { return visible_; }

private:
    PictureBox* mark_ = nullptr;
    MyLabel* label_ = nullptr;
    MyLabel* header_ = nullptr;
    double centerX_ = 0;
    double centerY_ = 0;
    int32_t labelPosition_ = 0;
    int32_t headerPosition_ = 0;
    bool hasHeader_ = false;
    bool visible_ = false;
};
