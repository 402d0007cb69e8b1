#pragma once

namespace maintenance {

// Registers the database maintenance windows with their traits.
void registerForms();

} // namespace maintenance
