#pragma once
// Makes every view and overlay class of the view folders creatable by its
// layout "type" name through the device framework's view factory. Called
// once where the program registers its device families.

namespace views {

void registerViewTypes();

} // namespace views
