#pragma once
// Resets Workspace values that the limits of its model no longer allow and
// tells the user.

namespace modValidate {

// Every compared parameter of the Workspace set-up (except the description and
// the model) that lies outside its model's limits is set to its default; when
// any was, the correction report is shown in the large warning box ("Sensor
// Data"). Nothing is shown when all values fit.
void CorrectOutOfRangeParameters();

} // namespace modValidate
