// The libcurl FTP client lives here.
