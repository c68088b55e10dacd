/*
 * Runs a fresh TfrmColorPicker for each Execute and carries its settings across runs. Color, mode,
 * title, position and the sixteen custom slots go into the form; on OK the colour, mode and slots
 * come back. Custom colours live as "ColorX=hex" lines in CustomColors, looked up with names
 * compared without regard to letter case.
 */
#include "colourpicker/qzColorPickerDialog.h"

#include "colourpicker/qzColorUtil.h"
#include "storage/UConvert.h"

#include <cstdio>

std::string TqzColorPickerDialog::CustomColorName(int slot) {
    std::string name = "Color";
    name += static_cast<char>('A' + slot);
    return name;
}

std::string TqzColorPickerDialog::CustomValue(int slot) const {
    const std::string name = CustomColorName(slot);
    for (const std::string& line : CustomColors) {
        const size_t equals = line.find('=');
        // Only the first '=' splits name from value; lines without one are skipped, and the first
        // matching line wins.
        if (equals != std::string::npos && SameTextAscii(line.substr(0, equals), name))
            return line.substr(equals + 1);
    }
    // An absent slot gives empty text, which HexToInt reads as 0, black.
    return {};
}

void TqzColorPickerDialog::SetCustomValue(int slot, const std::string& value) {
    const std::string name = CustomColorName(slot);
    std::string entry = name;
    entry += '=';
    entry += value;
    for (std::string& line : CustomColors) {
        const size_t equals = line.find('=');
        if (equals != std::string::npos && SameTextAscii(line.substr(0, equals), name)) {
            line = entry;
            return;
        }
    }
    CustomColors.push_back(entry);
}

bool TqzColorPickerDialog::Execute() {
    TfrmColorPicker form(Owner);
    if (!form.Ready())
        return false; // the form has said why and cannot work
    form.move(Left, Top);
    form.SetCurrentColor(Color);
    form.setWindowTitle(QString::fromStdString(Title));
    form.SetColorMode(ColorMode);
    for (int slot = 0; slot < TfrmColorPicker::kCustomCount; ++slot)
        form.SetCustomColor(slot, HexToInt(CustomValue(slot)));

    const bool ok = form.exec() == QDialog::Accepted;
    if (ok) {
        Color = form.CurrentColor();
        ColorMode = form.ColorMode();
        for (int slot = 0; slot < TfrmColorPicker::kCustomCount; ++slot) {
            char hex[12];
            // "%.6X" pads to at least six upper-case digits, so 255 becomes "0000FF".
            std::snprintf(hex, sizeof hex, "%.6X", static_cast<unsigned>(form.CustomColor(slot)));
            SetCustomValue(slot, hex);
        }
    }
    // The position is saved even on Cancel, so the next run opens where this form closed.
    Left = form.x();
    Top = form.y();
    return ok;
}

TqzColorPickerDialog ProgramColorDialog(QWidget* owner) {
    TqzColorPickerDialog dialog(owner);
    dialog.Color = 0;
    dialog.ColorMode = TColorMode::cm_Hue;
    dialog.Title = "1.02 " + TfrmColorPicker::tr("颜色选择器").toStdString();
    return dialog;
}

bool ChooseColorWithPicker(TqzColorPickerDialog& dialog, int32_t& color) {
    dialog.Color = color;
    if (!dialog.Execute())
        return false;
    color = dialog.Color;
    return true;
}
