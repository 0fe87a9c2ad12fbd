// galley-modelgen: makes the kitchen's models from the shapes a description lists.
//   galley-modelgen tools/modelgen/kitchen.json content/models
// writes every model file the description names into the folder, and prints what it wrote.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>

#include "tools/modelgen/GlbWriter.h"
#include "tools/modelgen/ModelDescription.h"

// Loads the description whole, turns it into a list of model files, then builds, writes and
// reports them one at a time. The exit code is 2 for a wrong argument count and 1 for an
// unreadable input, a DescriptionError or a failed output stream. A failure part way through stops
// the run but leaves the files already written in place.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: galley-modelgen DESCRIPTION.json OUTPUT_FOLDER\n";
        return 2;
    }
    const std::filesystem::path input = argv[1];
    const std::filesystem::path output = argv[2];
    std::ifstream in(input, std::ios::binary);
    if (!in) {
        std::cerr << input.string() << ": cannot be read\n";
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    try {
        // Parsing comes before the folder is created, so a description rejected here leaves the
        // output untouched.
        const auto files = modelgen::ReadDescription(text.str(), input.filename().string());
        std::filesystem::create_directories(output);
        for (const modelgen::ModelFile& file : files) {
            const std::vector<std::uint8_t> bytes = modelgen::WriteGlb(file);
            // Binary mode keeps Windows from expanding 0x0A bytes into two, which would corrupt
            // the model.
            std::ofstream out(output / file.file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<std::streamsize>(bytes.size()));
            // Catches a failed open too: the stream stays failed and the write above does nothing.
            if (!out) {
                std::cerr << (output / file.file).string() << ": cannot be written\n";
                return 1;
            }
            std::size_t vertices = 0, triangles = 0, parts = 0;
            for (const modelgen::Mesh& mesh : file.meshes) {
                for (const modelgen::Primitive& p : mesh.primitives) {
                    vertices += p.surface.vertices.size();
                    // Three indices make a triangle, so 36 indices count as 12.
                    triangles += p.surface.indices.size() / 3;
                    ++parts;
                }
            }
            std::cout << file.file << ": " << file.meshes.size() << " meshes, " << parts
                      << " sub-meshes, " << vertices << " vertices, " << triangles << " triangles, "
                      << bytes.size() << " bytes\n";
        }
    } catch (const modelgen::DescriptionError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    }
    return 0;
}
