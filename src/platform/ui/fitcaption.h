#pragma once
// Buttons keep the size their window gives them; where this platform's fonts
// are wider than the ones the sizes were made for, the caption's font is
// made smaller until the caption fits, so no caption is cut.
class QAbstractButton;

namespace ui {

void fitCaption(QAbstractButton* button);

} // namespace ui
