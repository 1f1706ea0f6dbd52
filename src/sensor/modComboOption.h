#pragma once
// The option texts of every list parameter, keyed by parameter number (plus 107 to 110, lists
// that exist only for dialogs). The position of a text is the value it stands for: value v is
// at index v. The texts never depend on the model, the set-up or the unit.
#include <QStringList>

namespace modComboOption {

// A new list of the parameter's texts in value order; empty for a number without a list. For
// 99 the 25 model display names in model-index order.
QStringList ParameterOptionList(short parameterNumber);

// The texts a choice list of the parameter receives (LoadParameterCombo): the same as
// ParameterOptionList except for 99, which gives the single text "Sensor list here".
QStringList ParameterComboTexts(short parameterNumber);

} // namespace modComboOption
