#pragma once
// The collector's private key: read from its PEM file (PKCS #8, as `openssl genpkey -algorithm
// X25519` writes it), or made on the first start and written there readable by its owner only
// (0600, in folders of 0700 where it makes them). The games send to its public key.

#include <optional>
#include <string>

#include "game/diagnostics/ReportSeal.h"

class CollectorKey {
public:
    struct Loaded {
        ReportSeal::KeyPair keys;
        bool created = false;  // made just now
        std::string warning;   // e.g. a file other users can read
    };

    // The key of `path`, made there when the file does not exist; nothing, with `error`, when the
    // file is no key or cannot be read or written.
    static std::optional<Loaded> LoadOrCreate(const std::string& path, std::string& error);
    // $XDG_CONFIG_HOME/roost/report-collector.key, else ~/.config/roost/report-collector.key;
    // empty when neither is known.
    static std::string DefaultPath();
};
