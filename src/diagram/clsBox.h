#pragma once
// One shadowed box of the set-up diagram (twips). The draw area is the body inset by Margin on
// each side; its edges are computed at every read, so they follow later changes of the fields.
// Colours are COLORREF values (0x00BBGGRR).
class clsBox {
public:
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
    double Margin = 0;
    double ShadowOffset = 0;
    long LineColor = 0;
    long FillColor = 0;
    long DataColor = 0;
    long ErrorColor = 0;
    long ShadowColor = 0;
    bool Visible = false;

    double DrawLeft() const { return Left + Margin; }
    double DrawTop() const { return Top + Margin; }
    double DrawRight() const { return (Left + Margin + Width) - 2 * Margin; }
    double DrawBottom() const { return (Top + Margin + Height) - 2 * Margin; }
};
