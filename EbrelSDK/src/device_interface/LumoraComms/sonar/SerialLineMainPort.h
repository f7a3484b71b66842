#pragma once
// The sonar's own serial line as the main port drives it.

#include "commands/MainPort.h"
#include "sonar/SonarComponents.h"

namespace lmr {

class SerialLineMainPort : public ISerialMainPort {
public:
    explicit SerialLineMainPort(FtdiDevInterface& line) : m_line(line) {}
    bool open(uint8_t negotiate, uint8_t fullDuplex, uint32_t baud, const std::string& name,
              uint16_t portNumber) override
    {
        return m_line.open(negotiate != 0, fullDuplex != 0, baud, name, portNumber);
    }
    void close() override { m_line.close(); }

private:
    FtdiDevInterface& m_line;
};

} // namespace lmr
