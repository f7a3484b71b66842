/*
 * Tells dotted IPv4 text from other host text by its shape alone, and finds this computer's name
 * and IPv4 address through the system resolver. The two functions share no state.
 */
#include "AddressText.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cctype>
#include <netdb.h>
#include <netinet/in.h>
#include <unistd.h>

namespace navnet {

bool isValidIPAddress(const std::string& text)
{
    int dots = 0;
    int digits = 0;
    char previous = 0;
    for (char c : text) {
        if (c == '.') {
            if (previous == '.')
                return false;
            ++dots;
            digits = 0;
        } else if (c >= '0' && c <= '9') {
            if (++digits > 3)
                return false;
        } else {
            return false;
        }
        previous = c;
    }
    return dots == 3 && previous != '.';
}

bool localHostNameAndIP(std::string& name, std::string& address)
{
    // The last byte is never offered to gethostname(), so the name ends in a zero even if it was
    // cut.
    char host[257] = {};
    if (gethostname(host, sizeof host - 1) != 0)
        return false;
    // The name is set before the lookup, so a false return can leave it filled while the address
    // is unchanged.
    name = host;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host, nullptr, &hints, &found) != 0 || !found)
        return false;
    char text[INET_ADDRSTRLEN] = {};
    const auto* in = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    const bool ok = inet_ntop(AF_INET, &in->sin_addr, text, sizeof text) != nullptr;
    freeaddrinfo(found);
    if (ok)
        address = text;
    return ok;
}

} // namespace navnet
