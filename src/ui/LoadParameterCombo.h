#pragma once
// Fills a dialog's choice list with the option texts of a parameter.
class ChoiceList;

namespace modComboOption {

// Appends the parameter's option texts in value order (list index = value; the list is not
// emptied first) and selects entry 0. A number without an option list adds nothing and leaves
// the selection as it was.
void LoadParameterCombo(ChoiceList* list, short parameterNumber);

} // namespace modComboOption
