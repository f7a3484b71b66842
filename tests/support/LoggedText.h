#pragma once
// The messages the logging facility takes while an object of this class
// lives, one a line, for a test to read what a program logged. Header only:
// the test links the logging facility (halvorn_logger), which brings the
// logging library.

#include <boost/log/core/core.hpp>
#include <boost/log/expressions/message.hpp>
#include <boost/log/sinks/sync_frontend.hpp>
#include <boost/log/sinks/text_ostream_backend.hpp>
#include <boost/make_shared.hpp>

#include <sstream>
#include <string>

namespace testsupport {

class LoggedText {
public:
    LoggedText()
    {
        auto backend = boost::make_shared<boost::log::sinks::text_ostream_backend>();
        backend->add_stream(m_text);
        m_sink = boost::make_shared<Sink>(backend);
        m_sink->set_formatter([](const boost::log::record_view& record, boost::log::formatting_ostream& out) {
            out << record[boost::log::expressions::smessage] << '\n';
        });
        boost::log::core::get()->add_sink(m_sink);
    }
    ~LoggedText() { boost::log::core::get()->remove_sink(m_sink); }
    LoggedText(const LoggedText&) = delete;
    LoggedText& operator=(const LoggedText&) = delete;

    std::string text() const
    {
        m_sink->flush();
        return m_text->str();
    }

private:
    using Sink = boost::log::sinks::synchronous_sink<boost::log::sinks::text_ostream_backend>;
    boost::shared_ptr<std::ostringstream> m_text = boost::make_shared<std::ostringstream>();
    boost::shared_ptr<Sink> m_sink;
};

} // namespace testsupport
