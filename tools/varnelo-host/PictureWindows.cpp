// Windows: --frames draws in a headless EGL context, which Windows lacks;
// it says so and stops.
#include "Picture.h"

namespace varnelohost {

std::unique_ptr<PictureCheck> PictureCheck::Create(std::uint32_t, std::uint32_t,
                                                   std::string* error) {
    *error =
        "--frames is not available on Windows: it draws in a headless EGL context, which "
        "only the Linux build has";
    return nullptr;
}

std::string FramesHelpNote() {
    return "\nOn Windows, --frames is not available: it draws in a headless EGL context,\n"
           "which only the Linux build has. Listing, playing and listening work as on\n"
           "Linux.\n";
}

}  // namespace varnelohost
