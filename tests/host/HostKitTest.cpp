// The host kit where its platforms differ. Loading (dlopen, LoadLibraryW):
// a file that is no library is refused with a reason that names it. The
// receiving end (BSD sockets, Winsock): a port already held is refused as
// in use, and a datagram longer than the buffer it is read into arrives
// cut, not as an error and not as a second datagram.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PluginHost.h"
#include "Plugins.h"
#include "UdpPort.h"
#include "UdpReceiver.h"

namespace {

using hostkit::UdpPort;

TEST(PluginLibrary, WhatIsNoLibraryIsRefusedWithAReasonNamingIt) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    const std::string text = (folder / "varnelo-host-kit-text.dll").u8string();
    std::ofstream(text) << "not a library\n";
    const std::string missing = (folder / "varnelo-host-kit-missing.dll").u8string();
    std::filesystem::remove(missing);
    for (const std::string& path : {text, missing}) {
        SCOPED_TRACE(path);
        std::string error;
        EXPECT_EQ(hostkit::PluginLibrary::Load(path, &error), nullptr);
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_GT(error.size(), path.size() + 2) << "no reason after the path";
    }
    std::filesystem::remove(text);
}

TEST(UdpPort, APortHeldByAnotherSocketIsRefusedAsInUse) {
    const auto holder = UdpPort::Bind(0);
    ASSERT_NE(holder, nullptr);
    UdpPort::Failure failure = UdpPort::Failure::kOther;
    std::string error;
    EXPECT_EQ(UdpPort::Bind(holder->Port(), 0, &failure, &error), nullptr);
    EXPECT_EQ(failure, UdpPort::Failure::kInUse);
    EXPECT_NE(error.find("127.0.0.1:" + std::to_string(holder->Port())), std::string::npos)
        << error;
}

TEST(UdpPort, ADatagramLongerThanTheBufferArrivesCut) {
    auto port = UdpPort::Bind(0);
    ASSERT_NE(port, nullptr);
    std::string error;
    const auto library = hostkit::PluginLibrary::Load(tests::VariantWithSteps(4).path, &error);
    ASSERT_NE(library, nullptr) << error;
    hostkit::PluginInstance instance(*library);
    ASSERT_TRUE(instance.Valid());
    const std::string address = "/" + std::string(1000, 'x');
    const std::string command =
        "osc.udp://127.0.0.1:" + std::to_string(port->Port()) + address + " f";
    instance.Set(tests::ParameterIndex::kCommand, command.c_str());
    instance.Set(tests::ParameterIndex::kRun, 0.0f);  // sends 1012 bytes

    ASSERT_TRUE(port->Wait(2000));
    std::uint8_t buffer[16];
    EXPECT_EQ(port->TakeInto(buffer, sizeof buffer), sizeof buffer);
    const tests::Bytes sent = tests::OscMessage(address, 0.0f);
    EXPECT_EQ(tests::Bytes(buffer, buffer + sizeof buffer),
              tests::Bytes(sent.begin(), sent.begin() + 16));
    EXPECT_EQ(port->Drain(), 0u);  // the rest is gone
}

}  // namespace
