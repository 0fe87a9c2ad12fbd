/*
 * Lists the system's network interfaces with their state, kind and DNS servers. GetAll walks the
 * getifaddrs list, classifies each new name through TypeOf from its flags and sysfs entries, and
 * attaches the servers from ReadResolvConf.
 */
#include "engine/sockets/NetworkInterface.h"

#include <ifaddrs.h>
#include <net/if.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine::sockets {

namespace {

// The order of the tests matters: a wireless interface usually reports the Ethernet type number
// too, so its sysfs directory is checked before the type file. An unreadable type file ends in
// Other.
NetworkInterface::Type TypeOf(const std::string& name, unsigned flags) {
    if (flags & IFF_LOOPBACK) return NetworkInterface::Type::Loopback;
    const std::filesystem::path sys = std::filesystem::path("/sys/class/net") / name;
    std::error_code ec;
    // The error_code overload turns a failed check into "not wireless" instead of an exception.
    if (std::filesystem::exists(sys / "wireless", ec)) return NetworkInterface::Type::Wireless;
    if (flags & IFF_POINTOPOINT) return NetworkInterface::Type::Tunnel;
    std::ifstream typeFile(sys / "type");
    int arpType = -1;
    if (typeFile >> arpType) {
        // ARPHRD_ETHER 1; ARPHRD_TUNNEL 768, ARPHRD_SIT 776, ARPHRD_NONE 65534 (tun devices).
        if (arpType == 1) return NetworkInterface::Type::Ethernet;
        if (arpType == 768 || arpType == 776 || arpType == 65534)
            return NetworkInterface::Type::Tunnel;
    }
    return NetworkInterface::Type::Other;
}

}  // namespace

std::vector<std::string> NetworkInterface::ReadResolvConf(const std::string& path) {
    std::vector<std::string> servers;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string keyword, address;
        if (!(words >> keyword) || keyword != "nameserver") continue;
        // Only the first word after the keyword counts; a line with none, or with a comment there,
        // adds no server.
        if (words >> address && address[0] != '#' && address[0] != ';') servers.push_back(address);
    }
    return servers;
}

std::vector<NetworkInterface> NetworkInterface::GetAll() {
    return GetAll("/etc/resolv.conf");
}

std::vector<NetworkInterface> NetworkInterface::GetAll(const std::string& resolvConfPath) {
    std::vector<NetworkInterface> out;
    ifaddrs* list = nullptr;
    // A failed listing looks the same to the caller as a system without interfaces: an empty
    // result.
    if (::getifaddrs(&list) != 0) return out;
    const std::vector<std::string> dns = ReadResolvConf(resolvConfPath);
    for (ifaddrs* a = list; a; a = a->ifa_next) {
        if (!a->ifa_name) continue;
        const std::string name = a->ifa_name;
        // getifaddrs lists an interface once per address family; keep its first place.
        if (std::any_of(out.begin(), out.end(),
                        [&](const NetworkInterface& i) { return i.name == name; }))
            continue;
        NetworkInterface item;
        item.name = name;
        // IFF_UP says the interface is switched on and IFF_RUNNING that it is operational; with a
        // cable unplugged the first can hold without the second.
        item.status =
            (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING) ? Status::Up : Status::Down;
        item.type = TypeOf(name, a->ifa_flags);
        // resolv.conf applies to the whole system, so each interface gets the same list.
        item.dnsServers = dns;
        out.push_back(std::move(item));
    }
    ::freeifaddrs(list);
    return out;
}

}  // namespace engine::sockets
