// tinygltf's implementation, compiled once, with the definitions engine/gltf/CMakeLists.txt gives
// every file of this library that includes it.
#include <fstream>  // its writer needs it, and with TINYGLTF_NO_FS it is not included for it

#define TINYGLTF_IMPLEMENTATION
#include <tiny_gltf.h>
