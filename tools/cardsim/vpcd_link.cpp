/*
 * Talks to the virtual reader driver over a loopback TCP socket held in fd_, where -1 means
 * closed. Connect retries every 100 ms until its deadline. Receive polls, then reads a two-byte
 * length and the payload through ReadExactly, and Send frames a payload the same way. A read
 * failure or end of stream reports Closed, and the destructor closes the socket.
 */
#include "tools/cardsim/vpcd_link.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace orvena::cardsim {

VpcdLink::~VpcdLink() {
    Close();
}

bool VpcdLink::Connect(std::uint16_t port, std::chrono::milliseconds patience) {
    // Drops any earlier connection first, so calling Connect again replaces it.
    Close();
    const auto deadline = std::chrono::steady_clock::now() + patience;
    for (;;) {
        // Each attempt opens a new socket, because the one from a failed connect is closed before
        // the retry.
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const int one = 1;
            // Disables Nagle's algorithm so each short answer is sent at once instead of waiting
            // to be coalesced.
            setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return true;
        }
        Close();
        // A patience of zero still makes one attempt.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

void VpcdLink::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

// Loops until length bytes have arrived; end of stream (recv gives 0) or any error except EINTR
// fails. A length of 0 succeeds at once.
bool VpcdLink::ReadExactly(std::uint8_t* buffer, std::size_t length) {
    std::size_t got = 0;
    while (got < length) {
        const ssize_t n = ::recv(fd_, buffer + got, length - got, 0);
        if (n > 0) {
            got += static_cast<std::size_t>(n);
            // The driver writes a message's length and its payload apart;
            // a delayed acknowledgement would hold the payload back ~40 ms.
            const int one = 1;
            setsockopt(fd_, IPPROTO_TCP, TCP_QUICKACK, &one, sizeof one);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return false;
    }
    return true;
}

VpcdLink::Wait VpcdLink::Receive(Message& message, std::chrono::milliseconds timeout) {
    if (fd_ < 0)
        return Wait::Closed;
    pollfd ready{fd_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, static_cast<int>(timeout.count()));
    // An interrupted poll counts as a timeout, so the caller can check its own flags and wait
    // again.
    if (polled == 0 || (polled < 0 && errno == EINTR))
        return Wait::Timeout;
    std::uint8_t header[2];
    // A poll failure for any other reason, or a ready socket that yields end of stream, means the
    // link is closed.
    if (polled < 0 || !ReadExactly(header, 2))
        return Wait::Closed;
    // Big-endian, e.g. header 00 05 gives 5; a length of 0 becomes a message with an empty APDU.
    const std::size_t length = static_cast<std::size_t>(header[0] << 8 | header[1]);
    ByteString payload(length, '\0');
    if (!ReadExactly(reinterpret_cast<std::uint8_t*>(payload.data()), length))
        return Wait::Closed;
    message = Message{};
    // Any one-byte payload becomes a control, cast without checking that it is one of the four
    // named values.
    if (length == 1)
        message.control = static_cast<Control>(static_cast<std::uint8_t>(payload[0]));
    else
        message.apdu = std::move(payload);
    return Wait::Message;
}

bool VpcdLink::Send(ByteView payload) {
    // The length must fit the two-byte header, so payloads over 65535 bytes are refused.
    if (fd_ < 0 || payload.size() > 0xFFFF)
        return false;
    ByteString frame;
    frame += static_cast<char>(payload.size() >> 8);
    frame += static_cast<char>(payload.size() & 0xFF);
    frame.append(payload);
    std::size_t sent = 0;
    while (sent < frame.size()) {
        // MSG_NOSIGNAL makes a send to a closed peer fail instead of raising SIGPIPE.
        const ssize_t n = ::send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace orvena::cardsim
