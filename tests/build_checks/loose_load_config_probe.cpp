// A program whose load configuration lets its imports come from any folder
// (DependentLoadFlags 0), its header filled as the product's is: the
// load-configuration check must reject it.
#include <windows.h>

#include <cstddef>

namespace {

constexpr IMAGE_LOAD_CONFIG_DIRECTORY AnyFolderImports()
{
    IMAGE_LOAD_CONFIG_DIRECTORY config{};
    config.Size = offsetof(IMAGE_LOAD_CONFIG_DIRECTORY, SEHandlerTable);
    return config;
}

}  // namespace

extern "C" constinit const IMAGE_LOAD_CONFIG_DIRECTORY _load_config_used = AnyFolderImports();

int main() { return 0; }
