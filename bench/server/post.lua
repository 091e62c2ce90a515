-- wrk: POST the body in $BODY to the address given on the command line.
wrk.method = "POST"
wrk.body = os.getenv("BODY")
wrk.headers["Content-Type"] = "application/json;charset=utf-8"
