#include "shared_library.h"

#include <dlfcn.h>

SharedLibrary::SharedLibrary(const char* name) : name_(name) {
    handle_ = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
        const char* error = dlerror();
        why_ = error != nullptr ? error : name_ + " cannot be loaded";
    }
}

void* SharedLibrary::address_of(const char* name) {
    if (handle_ == nullptr) {
        return nullptr;
    }
    void* address = dlsym(handle_, name);
    if (address == nullptr) {
        why_ = name_ + " has no " + name;
    }
    return address;
}
