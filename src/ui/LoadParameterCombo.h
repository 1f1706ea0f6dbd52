#pragma once
// Fills a dialog's choice list with the option texts of a parameter.
#include <QString>

#include <optional>
#include <vector>

class ChoiceList;

namespace modComboOption {

// Appends text1, selects entry 0, then appends each further text that is given (nullopt: left
// out), in order. The list is never emptied first.
void AddComboItems(ChoiceList* list, const QString& text1,
                   const std::vector<std::optional<QString>>& more = {});

// Appends the parameter's option texts in value order (list index = value; the list is not
// emptied first) by AddComboItems, so entry 0 is selected. A number without an option list adds
// nothing and leaves the selection as it was.
void LoadParameterCombo(ChoiceList* list, short parameterNumber);

} // namespace modComboOption
