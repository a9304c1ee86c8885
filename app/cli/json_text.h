#pragma once

// The JSON and terminal text helpers live in the platform layer, where the catalogue's core
// reaches them too; the commands find them by their plain names.
#include "platform/json_text.h"
