#pragma once

namespace exchange {

// Registers the exchange windows with the window service, with their traits.
void registerForms();

} // namespace exchange
