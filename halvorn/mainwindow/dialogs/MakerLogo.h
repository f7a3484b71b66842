#pragma once
// The maker's logo column shared by the about and support dialogs.

class QLayout;

namespace dialogs {

// The logo (at most 100 × 18, scaled) above a spacer.
QLayout* makeLogoColumn();

} // namespace dialogs
