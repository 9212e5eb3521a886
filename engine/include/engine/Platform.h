#pragma once
// The platform the app runs as: the Back key, the SDKs and the store links differ between them.
namespace engine {

enum class PlatformId { Android, Desktop };

}  // namespace engine
