#pragma once

#include <string>
#include <vector>

namespace engine::sockets {

// One network interface of the machine as the system lists it.
struct NetworkInterface {
    enum class Status { Up, Down };
    enum class Type { Loopback, Ethernet, Wireless, Tunnel, Other };

    std::string name;
    Status status = Status::Down;
    Type type = Type::Other;
    // Textual addresses (IPv4 or IPv6) of the DNS servers configured for this interface.
    std::vector<std::string> dnsServers;

    // Every interface, in the system's order. Linux configures DNS servers for the whole
    // machine, in resolv.conf; each interface lists those.
    static std::vector<NetworkInterface> GetAll();
    static std::vector<NetworkInterface> GetAll(const std::string& resolvConfPath);

    // The "nameserver" entries of a resolv.conf file, in order; none when it cannot be read.
    static std::vector<std::string> ReadResolvConf(const std::string& path);
};

}  // namespace engine::sockets
