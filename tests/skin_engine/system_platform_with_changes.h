// The system's module platform with every service passed through: a test
// overrides only the one it changes (where the engine is mapped, what one
// import is bound to).
#pragma once

#include <cstdint>

#include "module/module_platform.h"
#include "module/win32_module_platform.h"

// Hands every ModulePlatform service to the system platform unchanged, so a test derives from it
// and overrides just the services whose behaviour it changes.
class SystemPlatformWithChanges : public ModulePlatform {
public:
    ModuleAddress VirtualAlloc(ModuleAddress address, std::uint32_t size, std::uint32_t type,
                               std::uint32_t protect) override {
        return system.VirtualAlloc(address, size, type, protect);
    }
    bool VirtualFree(ModuleAddress address, std::uint32_t size, std::uint32_t type) override {
        return system.VirtualFree(address, size, type);
    }
    // Overriding one of these lookups changes how names or ordinals resolve only where the
    // override chooses to differ; every other call still reaches the system.
    ModuleAddress GetModuleHandleA(const char* name) override { return system.GetModuleHandleA(name); }
    ModuleAddress LoadLibraryA(const char* name) override { return system.LoadLibraryA(name); }
    ModuleAddress GetProcAddress(ModuleAddress module, const char* name) override {
        return system.GetProcAddress(module, name);
    }
    ModuleAddress GetProcAddressByOrdinal(ModuleAddress module, std::uint16_t ordinal) override {
        return system.GetProcAddressByOrdinal(module, ordinal);
    }
    void CopyFromAddress(void* destination, ModuleAddress source, std::uint32_t count) override {
        system.CopyFromAddress(destination, source, count);
    }
    void CopyToAddress(ModuleAddress destination, const void* source, std::uint32_t count) override {
        system.CopyToAddress(destination, source, count);
    }
    std::uint32_t CallAddress(ModuleAddress routine, const CallArguments& arguments) override {
        return system.CallAddress(routine, arguments);
    }

protected:
    // Bound to what SystemModulePlatform() returns when each object is built; protected so that a
    // derived override can still call the system for the cases it leaves alone.
    ModulePlatform& system = SystemModulePlatform();
};
