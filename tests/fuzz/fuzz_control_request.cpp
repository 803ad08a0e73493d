// The map server's control socket: a frame as it arrives, read as a request
// and as an answer. Neither may read past the bytes or take a request the
// codec would not build again.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "net/ControlRequest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kronvel;
  const TControlFrame frame = ReadControlFrame(data, size, kMaxControlRequestBytes);
  if (frame.State != TControlFrame::csWhole)
    return 0;
  const TResult<TRevertRequest> request = ReadControlRequest(data + 4, frame.Length);
  if (request) {
    // A request read is one the codec builds as it came.
    const std::vector<std::uint8_t> built = BuildControlRequest(*request);
    if (built.size() != size || !std::equal(built.begin(), built.end(), data))
      std::abort();
  }
  (void)ReadControlAnswer(data + 4, frame.Length);
  return 0;
}
