/*
 * Checks how the terminal's serial ports are found and how USB changes reach the program. Pure
 * functions turn friendly names, port names and udev messages into ports, numbers and arrival or
 * removal events. The port search filters a DeviceEnumerator's list; FakeDevices supplies that
 * list here, and it is also compared once with the real udev enumerator. TComponentUSB reads
 * messages from a UsbEventSource on its own thread and hands its handlers to a MainThreadInvoker.
 * QueuedInvoker runs those handlers on ProcessPending, while HoldingInvoker keeps them until
 * RunHeld, so the tests can control when they run. Other cases cover destruction while the thread
 * waits or is mid hand-over, a missing source, and a source stuck in error.
 */
#include "terminal/devices.h"
#include "terminal/recording_sink.h"
#include "terminal/udev_devices.h"
#include "terminal/usb_monitor.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>

namespace orvena {
namespace {

using namespace std::chrono_literals;
using test::PumpUntil;
using Ports = std::vector<std::string>;

// One friendly-name case: the port that should be read out of the name, or nullopt where the name
// must yield none.
struct PortCase {
    std::string_view friendlyName;
    std::optional<std::string> port;
};

// The cases fix the rule. The name must start with the product prefix and a blank, and the first
// "(COM" after that starts the port. If a ")" falls within the seven characters after "(", the
// port is the text up to it, upper-cased. Otherwise only the first four characters are taken:
// "(COM1234)" has its ")" eighth, so the result is "COM1".
TEST(DevicesTest, WindowsFriendlyNameGivesComPort) {
    const PortCase cases[] = {
        {"Navira500 USB Serial (COM12)", "COM12"},
        {"Navira500 (COM3)", "COM3"},
        {"Navira500 (COM3) more text", "COM3"},
        {"USB Navira500 (COM4)", std::nullopt}, // the prefix only later in the text
        {"Navira500(COM4)", std::nullopt},      // the blank belongs to the prefix
        {"navira500 (COM4)", std::nullopt},
        {"Navira500 (COM1234567", "COM1"},   // seven digits, never closed
        {"Navira500 (COM12", "COM1"},        // short and never closed
        {"Navira500 (COM123)", "COM123"},    // the ")" is the seventh character
        {"Navira500 (COM1234)", "COM1"},     // the ")" is the eighth
        {"Navira500 (com5)", std::nullopt},  // "(COM" is looked for as written
        {"Navira500 (COMx)", "COMX"},        // upper case
        {"Navira500 (LPT1) (COM7)", "COM7"}, // the first "(COM", wherever it stands
        {"Navira500 USB Serial", std::nullopt},
        {"Navira500 ", std::nullopt},
        {"", std::nullopt},
    };
    // EXPECT rather than ASSERT, with the name streamed, so one bad case is reported without
    // hiding the rest.
    for (const auto& [name, port] : cases)
        EXPECT_EQ(PortFromWindowsFriendlyName(name), port) << name;
}

// Here the port is the text of the last parenthesised group, kept exactly as written. An empty
// group, a missing ")", or a name that does not start with the prefix and a blank yields none.
TEST(DevicesTest, LinuxFriendlyNameGivesDeviceNameAsItStands) {
    const PortCase cases[] = {
        {"Navira500 USB Serial (ttyACM0)", "ttyACM0"},
        {"Navira500 (ttyUSB12)", "ttyUSB12"},
        {"Navira500 X (ttyacm0)", "ttyacm0"},        // no change of case
        {"Navira500 (rev. 2) (ttyACM1)", "ttyACM1"}, // the device name comes last
        {"USB Navira500 (ttyACM0)", std::nullopt},
        {"Navira500(ttyACM0)", std::nullopt},
        {"Navira500 USB Serial", std::nullopt}, // no parentheses
        {"Navira500 USB Serial (ttyACM0", std::nullopt},
        {"Navira500 USB Serial ()", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, port] : cases)
        EXPECT_EQ(PortFromLinuxFriendlyName(name), port) << name;
}

// Every digit in the name is joined into one number, wherever it stands: "tty1x2" gives 12.
// Leading zeros drop out, no digits gives 0, and anything above 65535 is held at 65535 rather than
// wrapping. This holds even for 21 digits, which is more than a 64-bit value can hold.
TEST(DevicesTest, PortNumberReadsAllDigitsTogether) {
    const std::pair<std::string_view, std::uint16_t> cases[] = {
        {"COM12", 12},
        {"COM3", 3},
        {"ttyACM0", 0},
        {"ttyUSB12", 12},
        {"COM007", 7},
        {"tty1x2", 12},
        {"COM", 0},
        {"", 0},
        {"COM65535", 65535},
        {"COM65536", 65535},
        {"ttyUSB123456789012345678901", 65535},
    };
    for (const auto& [name, number] : cases)
        EXPECT_EQ(PortNumber(name), number) << name;
}

// Enumerator whose answer the test sets directly: an unset ttys reports a failed listing, while an
// empty vector reports a system with no ttys.
class FakeDevices final : public DeviceEnumerator {
public:
    std::optional<std::vector<TtyDevice>> ttys;
    std::optional<std::vector<TtyDevice>> ListTtyDevices() const override { return ttys; }
};

// A device counts only if its USB product string equals the product name or starts with it
// followed by a blank. Matches keep the enumerator's order and are not sorted, so ttyACM1 comes
// before ttyACM0. A longer model word, the name further in, an empty string, or no USB product at
// all leaves a device out.
TEST(DevicesTest, FindNavira500PortsKeepsTerminalPortsInSystemOrder) {
    FakeDevices devices;
    devices.ttys = std::vector<TtyDevice>{
        {"ttyS0", std::nullopt}, // not on USB
        {"ttyACM1", "Navira500 USB Serial"},
        {"ttyUSB0", "FT232R USB UART"},
        {"ttyACM0", "Navira500 Terminal"},
        {"ttyACM2", "USB Navira500"},
        {"ttyUSB3", "Navira500"}, // "Navira500 (ttyUSB3)" has the prefix
        {"ttyACM4", "Navira5000 Terminal"},
        {"ttyACM3", "Navira500 (v2)"},
        {"ttyS1", std::nullopt},
        {"ttyACM5", ""},
    };
    EXPECT_EQ(FindNavira500Ports(devices), (Ports{"ttyACM1", "ttyACM0", "ttyUSB3", "ttyACM3"}));
}

// Two outcomes that must stay apart: a failed listing gives nullopt, while a listing with no
// matching device gives an empty list.
TEST(DevicesTest, FindNavira500PortsTellsAFailedListFromAnEmptyOne) {
    FakeDevices devices;
    // ttys was never set, so the enumerator reports failure.
    EXPECT_EQ(FindNavira500Ports(devices), std::nullopt);
    devices.ttys = std::vector<TtyDevice>{{"ttyS0", std::nullopt}, {"ttyUSB0", "Modem"}};
    EXPECT_EQ(FindNavira500Ports(devices), Ports{});
}

// Runs against whatever the machine has; in a container that is usually no
// USB at all, which must still give a list and no failure.
TEST(DevicesTest, SystemTtyListNamesTheKernelsTtyDevices) {
    const auto ttys = UdevDeviceEnumerator().ListTtyDevices();
    const std::filesystem::path ttyClass = "/sys/class/tty";
    if (!std::filesystem::exists(ttyClass))
        GTEST_SKIP() << "no sysfs here";
    ASSERT_TRUE(ttys.has_value());
    // The udev list must hold as many devices as /sys/class/tty has entries, and each listed name
    // must exist there.
    std::size_t sysfsCount = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(ttyClass))
        ++sysfsCount;
    EXPECT_EQ(ttys->size(), sysfsCount);
    for (const TtyDevice& tty : *ttys) {
        EXPECT_TRUE(std::filesystem::exists(ttyClass / tty.name)) << tty.name;
        if (tty.usbProduct) {
            // sysfs attribute text ends in a newline. It must be stripped, or a device whose
            // product string is exactly the product name would not match.
            EXPECT_FALSE(tty.usbProduct->ends_with('\n')) << tty.name;
        }
    }
    // The call without an enumerator must give the same ports as passing the system list through a
    // fake.
    const auto ports = FindNavira500Ports();
    ASSERT_TRUE(ports.has_value());
    FakeDevices same;
    same.ttys = ttys;
    EXPECT_EQ(ports, FindNavira500Ports(same));
}

// Only add and remove change the port set, and only for a whole USB device or a tty node. Because
// a serial device's tty shows up after the device itself, one plug-in can yield two arrivals.
// Bind, change and interface messages yield nothing.
TEST(DevicesTest, UdevMessagesThatChangeThePortSet) {
    struct Case {
        std::string_view subsystem, deviceType, action;
        std::optional<UsbEvent> event;
    };
    const Case cases[] = {
        {"usb", "usb_device", "add", UsbEvent::Arrival},
        {"usb", "usb_device", "remove", UsbEvent::Removal},
        {"tty", "", "add", UsbEvent::Arrival}, // the serial port of a USB device shows up later
        {"tty", "", "remove", UsbEvent::Removal},
        {"usb", "usb_device", "bind", std::nullopt},
        {"usb", "usb_device", "change", std::nullopt},
        {"usb", "usb_interface", "add", std::nullopt},
        {"tty", "", "change", std::nullopt},
        {"block", "disk", "add", std::nullopt},
        {"", "", "", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UsbEventFromUdev(c.subsystem, c.deviceType, c.action), c.event)
            << c.subsystem << "/" << c.deviceType << " " << c.action;
}

// A device message source the test triggers: each message is one count on a
// semaphore eventfd, so the descriptor stays readable while any wait.
class FakeUsbSource final : public UsbEventSource {
public:
    // State kept by both the test and the source the component owns, so the test can still send
    // after handing the source over. The source reads one count and then pops one message. Pushing
    // before writing therefore means a readable count never finds an empty queue.
    struct Shared {
        std::mutex mutex;
        std::deque<std::optional<UsbEvent>> messages;
        // EFD_SEMAPHORE makes each read take 1 from the count rather than all of it, so three
        // sends mean three reads. Non-blocking lets Receive fail instead of hanging when the count
        // is 0.
        int descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK | EFD_SEMAPHORE);
        // Shared lives until both the test and the source let go, so the descriptor closes only
        // once neither can poll it.
        ~Shared() { close(descriptor); }
        void Send(std::optional<UsbEvent> message) {
            {
                std::lock_guard lock(mutex);
                messages.push_back(message);
            }
            const std::uint64_t one = 1;
            // An ASSERT inside a void function returns from Send only, not from the test, though
            // the failure is still recorded.
            ASSERT_EQ(write(descriptor, &one, sizeof one), static_cast<ssize_t>(sizeof one));
        }
    };

    explicit FakeUsbSource(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
    int Descriptor() const override { return shared_->descriptor; }
    std::optional<UsbEvent> Receive() override {
        std::uint64_t count = 0;
        if (read(shared_->descriptor, &count, sizeof count) != static_cast<ssize_t>(sizeof count))
            return std::nullopt;
        std::lock_guard lock(shared_->mutex);
        const auto message = shared_->messages.front();
        shared_->messages.pop_front();
        return message;
    }

private:
    std::shared_ptr<Shared> shared_;
};

// An invoker that keeps what is posted until the test runs it.
class HoldingInvoker final : public MainThreadInvoker {
public:
    // Waits up to limit for the first posted job; false means none came in time.
    bool WaitForPost(std::chrono::milliseconds limit) {
        std::unique_lock lock(mutex_);
        return posted_.wait_for(lock, limit, [this] { return !jobs_.empty(); });
    }
    // Jobs are swapped out under the lock and run without it. A job may therefore post again
    // without deadlocking, and anything it posts waits for the next RunHeld.
    void RunHeld() {
        std::deque<std::function<void()>> jobs;
        {
            std::lock_guard lock(mutex_);
            jobs.swap(jobs_);
        }
        for (auto& job : jobs)
            job();
    }

protected:
    void Post(std::function<void()> job) override {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        posted_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> jobs_;
};

// One handler call as recorded: which event, on which thread, for which component. Defaulted
// equality lets a whole sequence be checked in one comparison.
struct SeenEvent {
    UsbEvent event;
    std::thread::id thread;
    const TComponentUSB* sender;
    friend bool operator==(const SeenEvent&, const SeenEvent&) = default;
};

class UsbComponentTest : public ::testing::Test {
protected:
    // Both handlers append to seen from whatever thread runs them. The tests read seen only after
    // pumping the invoker on the main thread.
    void Attach(TComponentUSB& component) {
        component.OnUSBArrival = [this](TComponentUSB& sender) {
            seen.push_back({UsbEvent::Arrival, std::this_thread::get_id(), &sender});
        };
        component.OnUSBRemove = [this](TComponentUSB& sender) {
            seen.push_back({UsbEvent::Removal, std::this_thread::get_id(), &sender});
        };
    }
    // Every source made here shares the fixture's Shared, so the fixture can keep sending after
    // the component takes ownership.
    std::unique_ptr<UsbEventSource> MakeSource() { return std::make_unique<FakeUsbSource>(source); }

    std::shared_ptr<FakeUsbSource::Shared> source = std::make_shared<FakeUsbSource::Shared>();
    std::vector<SeenEvent> seen;
};

TEST_F(UsbComponentTest, ArrivalAndRemovalRunOnTheMainThreadInOrder) {
    QueuedInvoker invoker;
    TComponentUSB component(invoker, MakeSource());
    ASSERT_TRUE(component.Watching());
    // Empty handlers: the message is taken and nothing runs.
    source->Send(UsbEvent::Arrival);
    // Waiting for this one job also stops the first arrival from reaching the handlers attached
    // next.
    ASSERT_EQ(invoker.ProcessPending(3000ms), 1u);
    Attach(component);
    source->Send(UsbEvent::Arrival);
    source->Send(std::nullopt); // a message of no interest
    source->Send(UsbEvent::Removal);
    source->Send(UsbEvent::Arrival);
    // Three calls, not four: the nullopt message produces none.
    ASSERT_TRUE(PumpUntil(invoker, [&] { return seen.size() >= 3; }));
    // Every handler must have run on the thread that pumps the invoker, which is this one, and for
    // this component.
    const auto main = std::this_thread::get_id();
    EXPECT_EQ(seen, (std::vector<SeenEvent>{{UsbEvent::Arrival, main, &component},
                                            {UsbEvent::Removal, main, &component},
                                            {UsbEvent::Arrival, main, &component}}));
    // A further pump shows nothing arrives late.
    invoker.ProcessPending(50ms);
    EXPECT_EQ(seen.size(), 3u);
}

// Destroying the component must pull its thread out of waiting on the descriptor within 100 ms,
// with no message arriving.
TEST_F(UsbComponentTest, StopsPromptlyWhileWaiting) {
    QueuedInvoker invoker;
    auto component = std::make_unique<TComponentUSB>(invoker, MakeSource());
    std::this_thread::sleep_for(20ms); // let the thread reach its wait
    const auto start = std::chrono::steady_clock::now();
    component.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
}

TEST_F(UsbComponentTest, DestroyedWithAHandOverPendingDropsIt) {
    HoldingInvoker invoker;
    auto component = std::make_unique<TComponentUSB>(invoker, MakeSource());
    Attach(*component);
    source->Send(UsbEvent::Arrival);
    // True here means the thread has handed the arrival over; the job is held, not run.
    ASSERT_TRUE(invoker.WaitForPost(3000ms));
    const auto start = std::chrono::steady_clock::now();
    component.reset(); // the thread is blocked in the hand-over
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    invoker.RunHeld(); // the late job must not reach the destroyed component
    // The job was posted while the component lived, yet running it afterwards must call no
    // handler.
    EXPECT_TRUE(seen.empty());
}

// With a null source, Watching is false and no job is ever posted, even with handlers set.
TEST_F(UsbComponentTest, WithoutASourceStaysSilent) {
    QueuedInvoker invoker;
    TComponentUSB component(invoker, nullptr);
    Attach(component);
    EXPECT_FALSE(component.Watching());
    EXPECT_EQ(invoker.ProcessPending(20ms), 0u);
}

// A source in an error state that reading does not clear: the thread must
// pause between attempts instead of spinning.
class BrokenSource final : public UsbEventSource {
public:
    // If pipe fails, writeEnd_ stays -1 and the test stops at its ASSERT_GE.
    BrokenSource() {
        int ends[2];
        if (pipe(ends) == 0) {
            close(ends[0]); // the write end now reports POLLERR for good
            writeEnd_ = ends[1];
        }
    }
    ~BrokenSource() override { close(writeEnd_); }
    int Descriptor() const override { return writeEnd_; }
    std::optional<UsbEvent> Receive() override {
        // The count is shared so the test can still read it after the component and this source
        // are destroyed.
        ++*receives;
        return std::nullopt;
    }
    std::shared_ptr<std::atomic<int>> receives = std::make_shared<std::atomic<int>>(0);

private:
    int writeEnd_ = -1;
};

// Over 300 ms the thread may read only between 1 and 5 times, which shows it pauses after each
// failed attempt.
TEST_F(UsbComponentTest, SourceInErrorDoesNotMakeTheThreadSpin) {
    QueuedInvoker invoker;
    auto broken = std::make_unique<BrokenSource>();
    ASSERT_GE(broken->Descriptor(), 0);
    const auto receives = broken->receives;
    {
        TComponentUSB component(invoker, std::move(broken));
        std::this_thread::sleep_for(300ms);
    }
    EXPECT_GE(*receives, 1);
    EXPECT_LE(*receives, 5);
}

// The real monitor: in a container there is usually no udev to listen to;
// either way the component comes and goes quietly and reports nothing.
TEST_F(UsbComponentTest, SystemMonitorStartsAndStopsQuietly) {
    QueuedInvoker invoker;
    // With no source argument, the component builds the system monitor itself.
    auto component = std::make_unique<TComponentUSB>(invoker);
    Attach(*component);
    std::this_thread::sleep_for(20ms);
    const auto start = std::chrono::steady_clock::now();
    component.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    // Anything the monitor handed over before destruction is run now, and it must still have
    // reported nothing.
    invoker.ProcessPending();
    EXPECT_TRUE(seen.empty());
}

} // namespace
} // namespace orvena
