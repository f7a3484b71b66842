#include "pipe/AsyncPipe.h"

#include "pipe/PipeChannel.h"

namespace rdx {

AsyncPipe::AsyncPipe(std::shared_ptr<IoService> service, int32_t id, HalReceiveCallback onReceive,
                     HalNotifyCallback onSent, HalNotifyCallback onError)
    : m_service(std::move(service))
    , m_channel(std::make_shared<pipe::PipeChannel>(*m_service, id, std::move(onReceive), std::move(onSent),
                                                    std::move(onError)))
{
}

AsyncPipe::~AsyncPipe()
{
    m_channel->close();
}

void AsyncPipe::open(const std::string& portName, uint32_t, uint32_t, uint32_t& error)
{
    error = m_channel->open(portName);
}

bool AsyncPipe::isOpen() const
{
    return m_channel->isOpen();
}

void AsyncPipe::close()
{
    m_channel->close();
}

void AsyncPipe::write(const std::string& text)
{
    write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

void AsyncPipe::write(const std::vector<uint8_t>& bytes)
{
    write(bytes.data(), bytes.size());
}

void AsyncPipe::write(const uint8_t* data, std::size_t count)
{
    m_channel->write(data, count);
}

int32_t AsyncPipe::getId() const
{
    return m_channel->id();
}

} // namespace rdx
