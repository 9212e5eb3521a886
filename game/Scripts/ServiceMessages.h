#pragma once
// Lines that the screens show about the score service, one wording for all of them.
#include <string>

// The service did not answer, or said it cannot take the request now.
inline const std::string kNoConnectionMessage = "BRAK POŁĄCZENIA Z SERWEREM";
