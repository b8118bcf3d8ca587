#pragma once

#include <string>

// A library of the system, loaded when a database is first reached rather than when the program
// starts: a transfer that stores nothing never maps libpq and what it brings (TLS, Kerberos,
// LDAP), which would double the memory of every `ostrel` run. The handle is never closed.
class SharedLibrary {
  public:
    // Loads the library by its name with its major version (libpq.so.5); ok() tells.
    explicit SharedLibrary(const char* name);
    bool ok() const { return handle_ != nullptr; }
    // Why it could not be loaded, or why a function could not be found.
    const std::string& why() const { return why_; }

    // Sets `function` to the library's function of that name: false, with why(), when it has
    // none.
    template <typename Function>
    bool find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(address_of(name));
        return function != nullptr;
    }

  private:
    void* address_of(const char* name);

    void* handle_ = nullptr;
    std::string name_;
    std::string why_;
};

// The functions of a library, looked up by `find` the first time they are wanted and kept for the
// rest of the program, as the system keeps the library. Their `why` says what was missing; it is
// empty once every one was found.
template <typename Functions>
const Functions& library_functions(const char* name, bool (*find)(SharedLibrary&, Functions&)) {
    static const Functions functions = [&] {
        Functions found;
        SharedLibrary library(name);
        if (!library.ok() || !find(library, found)) {
            found.why = library.why();
        }
        return found;
    }();
    return functions;
}
