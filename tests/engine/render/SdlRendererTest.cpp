#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/Files.h"
#include "engine/render/SdlRenderer.h"
#include "engine/testing/Harness.h"

using namespace engine;

// A window asks OpenGL what it runs on only where a GPU's device node exists: elsewhere OpenGL
// could only rasterise on the processor, and loading it to find out costs memory for good.
TEST(Window, GpuIsFoundByItsDeviceNode) {
    struct Case {
        std::vector<std::string> nodes;  // files made under a fake /dev
        bool gpu;
    };
    const Case cases[] = {
        {{}, false},
        {{"null", "tty0", "snd/controlC0", "dri/by-path/pci-0000:00:02.0-card"}, false},
        {{"dri/renderD128"}, true},
        {{"dri/renderD129"}, true},
        {{"dri/card0"}, true},
        {{"nvidia0"}, true},
    };
    Harness h;
    int n = 0;
    for (const Case& c : cases) {
        const std::string dev = h.dataDir() + "/dev" + std::to_string(n++);
        ASSERT_TRUE(Files::MakeDirs(dev));
        for (const std::string& node : c.nodes) {
            const std::string path = dev + "/" + node;
            ASSERT_TRUE(Files::MakeDirs(path.substr(0, path.rfind('/'))));
            ASSERT_TRUE(Files::WriteText(path, ""));
        }
        EXPECT_EQ(SdlRenderer::GpuDevicePresent(dev), c.gpu) << dev;
    }
}
