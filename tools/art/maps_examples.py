def maps(Map):
    return []
