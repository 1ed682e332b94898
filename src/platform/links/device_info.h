#pragma once
#include <string>
#include <vector>

namespace kerb {

// Where the device and system names are read from; tests point these at files of their own.
struct DeviceInfoSources {
    // The first of these that holds a non-empty name gives the model: the firmware's product name on PCs,
    // the device tree's model on ARM boards and phones.
    std::vector<std::string> modelFiles = {"/sys/devices/virtual/dmi/id/product_name",
                                           "/sys/firmware/devicetree/base/model"};
    // The first of these that exists gives the system's name (os-release).
    std::vector<std::string> osReleaseFiles = {"/etc/os-release", "/usr/lib/os-release"};
};

// The device model and the system's names, as the feedback e-mail quotes them. Read once, at construction.
class DeviceInfo {
public:
    explicit DeviceInfo(const DeviceInfoSources& sources = {});

    // "ThinkPad X1 Carbon", "Pine64 PinePhone"; without a readable name, the machine type from uname
    // ("x86_64"), and "Unknown" without even that.
    const std::string& model() const { return model_; }
    // PRETTY_NAME of os-release ("Debian GNU/Linux 12 (bookworm)"), "Linux" when there is none.
    const std::string& systemName() const { return systemName_; }
    // Kernel name and release from uname ("Linux 6.1.0-18-amd64"); empty when uname fails.
    const std::string& kernel() const { return kernel_; }
    // The system's name and version for the e-mail: "Debian GNU/Linux 12 (bookworm), Linux 6.1.0-18-amd64".
    std::string operatingSystem() const;

private:
    std::string model_;
    std::string systemName_;
    std::string kernel_;
};

}  // namespace kerb
