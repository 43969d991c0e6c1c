// Byte ranges (the Range header). The HTTP library cuts any answer by the
// ranges it parsed, and answers many ranges with one part per range, each a
// copy: a few kilobytes of ranges could make an answer of hundreds of
// megabytes. Only a single range is honoured, and only where the handler
// made the answer partial (206, the hosted client's files); everywhere else,
// JSON included, the Range header is ignored and the whole answer sent.
#pragma once

#include <httplib.h>

namespace rezevo::http {

// Whether a handler may answer this request with part of a file (206).
bool wants_one_range(const httplib::Request& req);

// Called on every finished answer: drops the request's ranges unless the
// answer is partial, so the library never cuts or multiplies any other body.
void limit_ranges(const httplib::Request& req, const httplib::Response& res);

}  // namespace rezevo::http
