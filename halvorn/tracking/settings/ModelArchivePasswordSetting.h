#pragma once
// The application setting that refers to the trained model archives'
// password, and how the password is named to the user. The value itself
// lives in the secret store (or, without one, in this run's memory).

namespace tracking {

inline constexpr const char* kModelArchivePasswordKey = "tracking/modelArchivePassword";
inline constexpr const char* kModelArchivePasswordDescription = "Password of the trained model archives";

} // namespace tracking
