/*
 * Splits typed peer addresses of the form [user@]host[:port] into parts, rebuilds them in one
 * normal form, and finds or strips control characters in text that comes from peers. ParseAddress
 * picks the parts by how many tokens '@' and ':' cut the text into, and both its Normalized field
 * and NormalizeAddress are built by Compose.
 */
#include "net/UNetworkUtil.h"

#include "platform/ULanguage.h"
#include "storage/UConvert.h"
#include "storage/qzStringTokenizer.h"

namespace {

// The port part, or -1 when it is not an integer.
int32_t PortOf(std::string_view token) {
    int32_t port = -1;
    return TryStrToInt(token, port) ? port : -1;
}

// Example: ("anna", "mypc", 56784) gives "anna@mypc" and ("", "mypc", 25) gives "mypc:25"; a port
// of -1 is kept, as ":-1".
std::string Compose(const std::string& user, const std::string& host, int32_t port) {
    // Appended piece by piece: GCC 12's optimiser warns falsely about "a" + "b" chains here.
    std::string text;
    if (!user.empty())
        text.append(user).append("@");
    text.append(host);
    if (port != DefaultNetworkPort)
        text.append(":").append(std::to_string(port));
    return text;
}

} // namespace

TNetworkAddress ParseAddress(std::string_view text) {
    const TStringTokenizer tokens(text, "@:", "\"'", false, true);
    TNetworkAddress address;
    switch (tokens.Count()) {
    case 1:
        address.Host = tokens.Token(0);
        address.Port = DefaultNetworkPort;
        break;
    case 2:
        // Two tokens can mean either "anna@mypc" or "mypc:25", so whether the text holds an '@'
        // decides which form it is.
        if (text.find('@') != std::string_view::npos) {
            address.User = tokens.Token(0);
            address.Host = tokens.Token(1);
            address.Port = DefaultNetworkPort;
        } else {
            address.Host = tokens.Token(0);
            address.Port = PortOf(tokens.Token(1));
        }
        break;
    case 3:
        address.User = tokens.Token(0);
        address.Host = tokens.Token(1);
        address.Port = PortOf(tokens.Token(2));
        break;
    // No tokens, or four or more, leave every field at its empty default with Port -1, and
    // Normalized stays empty.
    default:
        return address;
    }
    // So "mypc" normalises to "unknown@mypc", with the default port left out.
    if (address.User.empty())
        address.User = "unknown";
    address.Normalized = Compose(address.User, address.Host, address.Port);
    return address;
}

std::string NormalizeAddress(std::string_view text) {
    const TNetworkAddress address = ParseAddress(text);
    // A text that does not parse gives ":-1", as the composition rule makes it.
    return Compose(address.User, address.Host, address.Port);
}

std::string ExtractBracketed(std::string_view text) {
    const size_t open = text.find('[');
    const size_t close = text.find(']');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return {};
    return std::string(text.substr(open + 1, close - open - 1));
}

std::string InvalidAddressMessage() {
    return Translate("TNetworkUtil",
                     "Invalid Address! Please use one of the following address types:\r\n"
                     "- hostname (e.g. mypc or 192.168.1.20)\r\n"
                     "- hostname:port (e.g. anna@mypc:25)\r\n"
                     "- username@hostname:port (e.g. anna@mypc:1784)\r\n");
}

bool IsControlOctet(char c) {
    const auto octet = static_cast<unsigned char>(c);
    return octet < 0x20 || octet == 0x7F;
}

bool HasControlCharacters(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (IsControlOctet(text[i]))
            return true;
        // C1 controls U+0080..U+009F are encoded in UTF-8 as C2 followed by 80..9F; a lone C2 as
        // the last byte does not count.
        if (static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
            static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

// Only C0 controls and DEL go; C1 sequences stay in the text.
std::string WithoutControlOctets(std::string text) {
    std::erase_if(text, IsControlOctet);
    return text;
}
