/*
 * Explains a failed load with nothing but the loader's own error.
 */
#include "LoadDiagnosis.h"

namespace varnelohost {

std::vector<std::string> WhyNotLoaded(const std::string&, const std::string& loaderError) {
    return {loaderError};
}

}  // namespace varnelohost
