#pragma once

#include <csignal>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orvena::test {

// The two virtual readers of the test rig (scripts/pcscd-rig) and the ports
// their simulated cards connect to.
inline const std::string kReader0 = "Orvena Virtual Reader 00 00";
inline const std::string kReader1 = "Orvena Virtual Reader 00 01";
inline constexpr int kPort0 = 35963;
inline constexpr int kPort1 = 35964;

// A running orvena-cardsim: the card stays inserted until Withdraw or the
// object goes.
class CardSim {
public:
    explicit CardSim(std::vector<std::string> arguments);
    ~CardSim();
    CardSim(const CardSim&) = delete;
    CardSim& operator=(const CardSim&) = delete;

    void Withdraw();
    // Waits for the simulator to end by itself (--pull-after, --hold).
    int Wait();

private:
    pid_t pid_ = -1;
};

// The rig's readers as the service lists them, or empty when it does not run.
std::vector<std::string> RigReaders();
// Waits until the service reports both rig readers without a card (a card
// withdrawn a moment ago may still count as present for a while).
bool WaitUntilRigReadersEmpty(int timeoutMs = 5000);
// Runs scripts/pcscd-rig; false when it failed (for example without root).
bool RigCommand(const std::string& action);
// True when the rig's pcscd belongs to someone else and must not be stopped.
bool RigIsShared();

} // namespace orvena::test
